#pragma once

#include <QString>
#include <optional>

// The till's identity as the cloud till's screens show it. The cloud sync
// reads it from the enrolment, the settings and the application information.
struct PosTerminalIdentity {
    // The computer's host name, or "Terminal " and the first 8 characters of
    // the terminal id when the host name is empty.
    QString terminalName;
    // The enrolled branch's name, else the server's company name, else the
    // business name.
    QString storeName;
    // "v", the version, " · " and the platform; none when unknown.
    std::optional<QString> buildText;
    // The signed-in user's e-mail address, when one is signed in.
    std::optional<QString> signedInEmail;
};
