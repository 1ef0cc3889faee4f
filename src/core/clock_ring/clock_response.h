#pragma once

#include "core/clock_ring/card_number.h"
#include "core/clock_ring/rgb_time.h"

#include <QString>
#include <variant>

// The decoded reply of the clock-ring pad: one of five kinds.
struct ClockOk {
    bool operator==(const ClockOk&) const = default;
};
// The pad refused the command (as a rule: no ring on the pad).
struct ClockFail {
    bool operator==(const ClockFail&) const = default;
};
struct ClockRgbTime {
    RgbTime time;
    bool operator==(const ClockRgbTime&) const = default;
};
struct ClockCardNumber {
    CardNumber card;
    bool operator==(const ClockCardNumber&) const = default;
};
// No usable reply: it did not decode, or the exchange failed before one came.
struct ClockDecodeError {
    QString message;
    bool operator==(const ClockDecodeError&) const = default;
};

using ClockResponse = std::variant<ClockOk, ClockFail, ClockRgbTime, ClockCardNumber, ClockDecodeError>;

// "ClockOk()", "ClockRgbTime(RgbTime(...))", "ClockDecodeError(<message>)", …
QString clockResponseText(const ClockResponse& response);
