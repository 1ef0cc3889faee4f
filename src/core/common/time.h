#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

// The program's one source of "now". Tests replace it; nothing else reads the
// system clock directly.
class Clock {
public:
    using Source = std::function<QDateTime()>;

    static QDateTime now();
    static qint64 nowMs();

    // Replaces the clock (an empty source restores the system clock).
    static void set(Source source);
    // Fixes the clock at one instant.
    static void setFixed(const QDateTime& instant);
    static void reset();
};

namespace Time {

// Local time, ISO-8601 without offset, with milliseconds: 2025-01-31T14:05:09.123
QString toLocalIso(const QDateTime& t);
// UTC, ISO-8601 with milliseconds and "Z": 2025-01-31T12:05:09.123Z
QString toUtcIso(const QDateTime& t);
// Current local / UTC time in those forms.
QString nowLocalIso();
QString nowUtcIso();
// Parses either form (and forms without milliseconds, with an offset, or a
// plain date); an invalid QDateTime when the text is not a time.
QDateTime parseIso(const QString& text);
// Compact local stamp for file names: 20250131_140509
QString fileStamp(const QDateTime& t);
// The one way the screens write a day, in either language: 31/01/2025
// (ASCII digits, day first, as the shop reads it).
QString localDay(const QDate& day);
// A moment of the local clock as the screens write it: 31/01/2025 14:05
QString localDayTime(const QDateTime& t);

}  // namespace Time
