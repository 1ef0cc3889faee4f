#pragma once

#include <QString>
#include <cstddef>
#include <functional>

// The minutes of the three phases a timer ring runs: green first, then blue,
// then red (the warning), and then it alarms. A phase of 0 minutes is
// skipped. On the wire each takes 16 bits; only the low 16 bits of a larger
// value are sent.
struct RgbTime {
    int red = 0;
    int green = 0;
    int blue = 0;

    bool operator==(const RgbTime&) const = default;
    QString toText() const { return QStringLiteral("RgbTime(R:%1 G:%2 B:%3 minutes)").arg(red).arg(green).arg(blue); }
};

template <>
struct std::hash<RgbTime> {
    std::size_t operator()(const RgbTime& t) const noexcept
    {
        std::size_t h = std::hash<int>()(t.red);
        h = h * 31 + std::hash<int>()(t.green);
        return h * 31 + std::hash<int>()(t.blue);
    }
};

// The ring time of a timed session: the warning minutes (within 0 and the
// session's length) run red at the end, the rest green, no blue.
inline RgbTime minutesToRgb(int totalMinutes, int warningMinutes)
{
    const int red = warningMinutes < 0 ? 0 : (warningMinutes > totalMinutes ? totalMinutes : warningMinutes);
    return RgbTime{red, totalMinutes - red, 0};
}
