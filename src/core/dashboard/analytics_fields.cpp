/*
 * Picks single fields out of a JSON answer and converts them to plain values. The readers share
 * one lookup that turns a missing key, or a record that is no object, into null, and then decide
 * by the value's kind. Whole numbers pass through helpers that clamp to the range of long long. No
 * state changes between calls, and the strict readers throw Unreadable where the tolerant ones
 * fall back.
 */
#include "core/dashboard/analytics_fields.h"

#include "core/common/time.h"

#include <cmath>
#include <limits>

namespace AnalyticsFields {

namespace {

const Json kAnalyticsNull;

// The reference points into record or to kAnalyticsNull, so it must not outlive record.
const Json& analyticsValue(const Json& record, const char* key)
{
    if (!record.is_object()) return kAnalyticsNull;
    const auto found = record.find(key);
    return found == record.end() ? kAnalyticsNull : *found;
}

// Casting a double beyond the range of long long is undefined, so values from 9.2e18, just under
// 2^63, become the limit first. NaN and infinity give 0, and -2.9 gives -2.
long long truncatedToWhole(double value)
{
    if (!std::isfinite(value)) return 0;
    const double cut = std::trunc(value);
    if (cut >= 9.2e18) return std::numeric_limits<long long>::max();
    if (cut <= -9.2e18) return std::numeric_limits<long long>::min();
    return static_cast<long long>(cut);
}

long long numberToWhole(const Json& value)
{
    // Must come before the integer test, which also holds for unsigned values: one above the
    // signed maximum is clamped here instead of turning negative.
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<unsigned long long>();
        return unsignedValue > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
                   ? std::numeric_limits<long long>::max()
                   : static_cast<long long>(unsignedValue);
    }
    if (value.is_number_integer()) return value.get<long long>();
    return truncatedToWhole(value.get<double>());
}

}  // namespace

double real(const Json& record, const char* key)
{
    const Json& value = analyticsValue(record, key);
    if (value.is_number()) return value.get<double>();
    if (!value.is_string()) return 0;
    bool ok = false;
    const double read = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
    return ok && std::isfinite(read) ? read : 0;
}

long long whole(const Json& record, const char* key)
{
    const Json& value = analyticsValue(record, key);
    if (value.is_number()) return numberToWhole(value);
    if (!value.is_string()) return 0;
    bool ok = false;
    const long long read = QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok);
    return ok ? read : 0;
}

long long count(const Json& record, const char* key, long long fallback)
{
    const Json& value = analyticsValue(record, key);
    if (value.is_null()) return fallback;
    // Text and booleans throw too: "5" is refused here, although whole reads it as 5.
    if (!value.is_number()) throw Unreadable(QStringLiteral("%1 is not a number").arg(QString::fromLatin1(key)));
    return numberToWhole(value);
}

QString text(const Json& record, const char* key, const QString& fallback)
{
    return optionalText(record, key).value_or(fallback);
}

std::optional<QString> optionalText(const Json& record, const char* key)
{
    const Json& value = analyticsValue(record, key);
    if (value.is_null()) return std::nullopt;
    return JsonText::toText(value);
}

QDateTime time(const Json& record, const char* key) { return optionalTime(record, key).value_or(Clock::now()); }

std::optional<QDateTime> optionalTime(const Json& record, const char* key)
{
    const Json& value = analyticsValue(record, key);
    if (value.is_null()) return std::nullopt;
    const QDateTime read = Time::parseIso(JsonText::toText(value));
    if (!read.isValid()) return std::nullopt;
    // A time with a zone or an offset is one moment, held in UTC; one
    // without stays the local time it names.
    return read.timeSpec() == Qt::LocalTime ? read : read.toUTC();
}

std::optional<double> optionalReal(const Json& record, const char* key)
{
    // A text such as "n/a" is not absent: it reads as 0.
    if (analyticsValue(record, key).is_null()) return std::nullopt;
    return real(record, key);
}

bool flag(const Json& record, const char* key)
{
    const Json& value = analyticsValue(record, key);
    return value.is_boolean() && value.get<bool>();
}

std::map<QString, double> breakdown(const Json& record, const char* key)
{
    const Json& value = analyticsValue(record, key);
    if (!value.is_null() && !value.is_object())
        throw Unreadable(QStringLiteral("%1 is not an object").arg(QString::fromLatin1(key)));
    std::map<QString, double> out;
    // With a null value each lookup gives null, so the three parts are still set, to 0; parts
    // under other names are left out.
    for (const char* part : {"cash", "card", "other"}) out[QString::fromLatin1(part)] = real(value, part);
    return out;
}

void requireObject(const Json& value)
{
    if (!value.is_object()) throw Unreadable(QStringLiteral("the answer is not an object"));
}

void requireObjectOrNull(const Json& record, const char* key)
{
    // A record that is not an object passes as well, since its lookup gives null.
    const Json& value = analyticsValue(record, key);
    if (!value.is_null() && !value.is_object())
        throw Unreadable(QStringLiteral("%1 is not an object").arg(QString::fromLatin1(key)));
}

}  // namespace AnalyticsFields
