/*
 * Walks the interfaces and their entries in the order Qt lists them, filtering as it goes.
 */
#include "ui/branch_server/lan_addresses.h"

#include <QHostAddress>
#include <QNetworkInterface>

QStringList LanAddresses::find()
{
    QStringList addresses;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            // Link-local IPv4 means the 169.254 range, which a machine assigns itself without a
            // DHCP server.
            if (ip.protocol() != QAbstractSocket::IPv4Protocol || ip.isLoopback() || ip.isLinkLocal()) continue;
            addresses << ip.toString();
        }
    }
    return addresses;
}
