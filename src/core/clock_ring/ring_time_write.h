#pragma once

#include "core/clock_ring/clock_response.h"
#include "core/clock_ring/rgb_time.h"

#include <QString>

// A ring programmed by hand on the device settings page: the minutes read
// from its fields and the message its answer gives.
struct RingTimeWrite {
    static constexpr int kDefaultWarningMinutes = 5;

    // A phase field: its trimmed text as a whole number, else 0.
    static int phaseMinutes(const QString& text);
    // The warning field: its trimmed text as a whole number, else 5.
    static int warningMinutes(const QString& text);
    static RgbTime fromFields(const QString& green, const QString& blue, const QString& red);

    // What the page tells of the pad's answer, and whether it worked.
    struct Outcome {
        QString message;
        bool ok = false;
        bool operator==(const Outcome&) const = default;
    };
    static Outcome outcome(const ClockResponse& answer, const RgbTime& written);
};
