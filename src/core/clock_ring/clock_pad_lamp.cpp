/*
 * Maps a device status to what the screens show, by plain tests whose first match wins; nothing is
 * stored.
 */
#include "core/clock_ring/clock_pad_lamp.h"

ClockPadLamp ClockPadLamp::ofSettings(bool deviceEnabled, const ClockDeviceStatus& status)
{
    if (!deviceEnabled) return {Colour::grey, QStringLiteral("Disabled")};
    // Tested before connected, because an exchange that finds no library leaves connected as it
    // was, perhaps still true.
    if (!status.libraryAvailable) return {Colour::orange, QStringLiteral("Driver not installed (hidapi)")};
    if (status.connected) return {Colour::green, QStringLiteral("Connected")};
    return {Colour::red, QStringLiteral("Not detected — plug in the pad")};
}

ClockPadLamp::Colour ClockPadLamp::ofSetup(const ClockDeviceStatus& status)
{
    if (!status.libraryAvailable) return Colour::orange;
    return status.connected ? Colour::green : Colour::red;
}

std::optional<QString> ClockPadLamp::setupBanner(const ClockDeviceStatus& status)
{
    if (status.connected) return std::nullopt;
    return status.libraryAvailable ? QStringLiteral("Pad not detected — plug it in to program rings.")
                                   : QStringLiteral("Clock driver not installed (hidapi).");
}

QString ClockPadLamp::detail(const ClockDeviceStatus& status)
{
    // Polls pass no message, so the last exchange's outcome stays here until the next exchange
    // replaces it.
    return status.lastMessage.value_or(QStringLiteral("Device VID 1A86 / PID E010"));
}
