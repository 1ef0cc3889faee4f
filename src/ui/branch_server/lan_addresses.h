#pragma once

#include <QStringList>

// The addresses other terminals reach this machine at: the IPv4 addresses
// of its network interfaces, interface by interface, without loopback and
// link-local ones; none when the interfaces cannot be listed.
//
// Threads: any thread.
class LanAddresses {
public:
    LanAddresses() = delete;

    static QStringList find();
};
