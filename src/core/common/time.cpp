/*
 * Supplies the current time from a replaceable source and converts times to and from text. The
 * source lives behind a mutex, and every reading of "now" goes through Clock::now(), so replacing
 * it also changes nowMs() and both ISO stamps.
 */
#include "core/common/time.h"

#include <QMutex>
#include <QRegularExpression>

namespace {

QMutex& clockMutex()
{
    static QMutex m;
    return m;
}

Clock::Source& clockSource()
{
    static Clock::Source source;
    return source;
}

}  // namespace

QDateTime Clock::now()
{
    // Copied under the lock and called after it, so a slow source holds up nobody and a source may
    // itself use Clock.
    Source source;
    {
        QMutexLocker lock(&clockMutex());
        source = clockSource();
    }
    return source ? source() : QDateTime::currentDateTime();
}

qint64 Clock::nowMs() { return now().toMSecsSinceEpoch(); }

void Clock::set(Source source)
{
    QMutexLocker lock(&clockMutex());
    clockSource() = std::move(source);
}

void Clock::setFixed(const QDateTime& instant)
{
    set([instant] { return instant; });
}

void Clock::reset() { set({}); }

namespace Time {

QString toLocalIso(const QDateTime& t) { return t.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")); }

QString toUtcIso(const QDateTime& t)
{
    // The letter is true for an input in any zone because toUTC() has converted it first.
    return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

QString nowLocalIso() { return toLocalIso(Clock::now()); }

QString nowUtcIso() { return toUtcIso(Clock::now()); }

QDateTime parseIso(const QString& text)
{
    const QString s = text.trimmed();
    if (s.isEmpty()) return {};
    QDateTime t = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!t.isValid()) t = QDateTime::fromString(s, Qt::ISODate);
    if (!t.isValid()) {
        // Microsecond fractions (six digits) are cut to milliseconds.
        static const QRegularExpression frac(QStringLiteral("^(.*T\\d\\d:\\d\\d:\\d\\d\\.\\d{3})\\d+(.*)$"));
        // For 2025-01-31T14:05:09.123456Z the groups are 2025-01-31T14:05:09.123 and Z; the extra
        // digits fall between them, and an offset would survive likewise.
        const auto m = frac.match(s);
        if (m.hasMatch()) t = QDateTime::fromString(m.captured(1) + m.captured(2), Qt::ISODateWithMs);
    }
    if (!t.isValid()) {
        const QDate d = QDate::fromString(s, Qt::ISODate);
        // A bare date becomes the first moment of that day in local time.
        if (d.isValid()) t = d.startOfDay();
    }
    return t;
}

QString fileStamp(const QDateTime& t) { return t.toLocalTime().toString(QStringLiteral("yyyyMMdd_HHmmss")); }

QString localDay(const QDate& day) { return day.toString(QStringLiteral("dd/MM/yyyy")); }

QString localDayTime(const QDateTime& t) { return t.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")); }

}  // namespace Time
