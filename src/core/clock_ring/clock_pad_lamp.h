#pragma once

#include "core/clock_ring/clock_device_status.h"

#include <QString>
#include <optional>

// What the screens show of the pad's state: the colour of the connection
// lamp, its title and the line under it, and the banner of a pad that
// cannot be used.
struct ClockPadLamp {
    enum class Colour { grey, orange, green, red };

    Colour colour = Colour::grey;
    QString title;

    // The device settings page: switched off, no library, connected, else not detected.
    static ClockPadLamp ofSettings(bool deviceEnabled, const ClockDeviceStatus& status);
    // The ring set-up: no library, connected, else not detected (no title).
    static Colour ofSetup(const ClockDeviceStatus& status);
    // The ring set-up's banner while the pad is not connected.
    static std::optional<QString> setupBanner(const ClockDeviceStatus& status);
    // The last exchange's outcome, or the pad's USB ids before any.
    static QString detail(const ClockDeviceStatus& status);

    bool operator==(const ClockPadLamp&) const = default;
};
