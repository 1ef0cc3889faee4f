#pragma once

#include <QString>

// Where a secret may travel: an https address, or plain http to this
// computer (localhost, ::1 or 127.x.x.x), where nothing crosses a network.
class SafeAddress {
public:
    SafeAddress() = delete;

    static bool isTlsOrLocal(const QString& url);
};
