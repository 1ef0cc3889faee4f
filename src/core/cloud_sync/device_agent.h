#pragma once

#include <QString>

// What the heartbeat says of the machine it runs on.
class DeviceAgent {
public:
    DeviceAgent() = delete;

    // The operating system's family ("linux" here).
    static QString platform();
    // The operating system's version text (osVersionOf the system's own).
    static QString osVersion();
    // The text with every run of white space made one blank and its ends
    // trimmed; beyond 120 characters its first 117 and "...".
    static QString osVersionOf(const QString& text);
};
