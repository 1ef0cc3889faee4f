#pragma once

#include <QMetaType>
#include <QString>
#include <optional>

// What the screens show about the clock-ring pad.
struct ClockDeviceStatus {
    bool libraryAvailable = false;       // the hidapi library could be loaded
    bool connected = false;              // the pad was found (by the poll or the last exchange)
    std::optional<QString> lastMessage;  // the outcome of the last exchange

    // Each given field replaces the one held; a message can be replaced, never cleared.
    ClockDeviceStatus copyWith(std::optional<bool> isConnected, std::optional<QString> message = std::nullopt,
                               std::optional<bool> isLibraryAvailable = std::nullopt) const
    {
        ClockDeviceStatus next = *this;
        if (isConnected) next.connected = *isConnected;
        if (message) next.lastMessage = std::move(message);
        if (isLibraryAvailable) next.libraryAvailable = *isLibraryAvailable;
        return next;
    }

    bool operator==(const ClockDeviceStatus&) const = default;
};

Q_DECLARE_METATYPE(ClockDeviceStatus)
