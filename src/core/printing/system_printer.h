#pragma once

#include <QString>

// A printer of the operating system (a CUPS queue here), as the print bridge
// lists it.
struct SystemPrinter {
    QString name;  // shown to the user
    QString id;    // the queue the bridge prints to
    bool isDefault = false;

    bool operator==(const SystemPrinter&) const = default;
};
