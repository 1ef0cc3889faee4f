/*
 * Turns the fields of a stored stock record into typed values and judges them. fromRow reads a
 * record through the three field readers and passes the values with the current time to evaluate,
 * which works from its arguments alone.
 */
#include "core/cloud_seams/stock_rules.h"

#include "core/common/json_fields.h"
#include "core/common/time.h"

#include <QTimeZone>
#include <limits>

StockAvailability StockRules::fromRow(const std::optional<Json>& record)
{
    if (!record || !record->is_object()) return StockAvailability::unknown;
    const Json& type = JsonFields::valueOf(*record, "product_type");
    return evaluate(storableOf(JsonFields::valueOf(*record, "is_storable")), Clock::now(),
                    type.is_string() ? QString::fromStdString(type.get<std::string>()) : QString(),
                    quantityOf(JsonFields::valueOf(*record, "qty")),
                    syncedAtOf(JsonFields::valueOf(*record, "synced_at")));
}

StockAvailability StockRules::evaluate(bool isStorable, const QDateTime& now, const QString& productType,
                                       std::optional<double> qty, const QDateTime& syncedAt)
{
    // Decided first, so an untracked product is notTracked even when its quantity is missing or
    // its time is stale.
    if (productType != QLatin1String("consu") || !isStorable) return StockAvailability::notTracked;
    // A figure synced 86400 s ago still counts; at 86401 s it is unknown.
    if (!qty || !syncedAt.isValid() || syncedAt.secsTo(now) > kFreshSeconds) return StockAvailability::unknown;
    // A NaN is not above 0 either.
    return *qty > 0 ? StockAvailability::inStock : StockAvailability::blocked;
}

bool StockRules::storableOf(const Json& value)
{
    return (value.is_boolean() && value.get<bool>()) || (value.is_number() && value.get<double>() == 1.0);
}

std::optional<double> StockRules::quantityOf(const Json& value)
{
    if (value.is_null()) return std::nullopt;
    if (value.is_number()) return value.get<double>();
    // NaN keeps a wrong type apart from a missing value: for a fresh, tracked good the text "5"
    // ends as blocked, null as unknown.
    return std::numeric_limits<double>::quiet_NaN();
}

QDateTime StockRules::syncedAtOf(const Json& value)
{
    if (!value.is_string()) return {};
    QDateTime t = Time::parseIso(QString::fromStdString(value.get<std::string>()));
    // Changes the zone but keeps the clock reading: 10:00 local becomes 10:00 UTC, not a converted
    // hour.
    if (t.isValid() && t.timeSpec() == Qt::LocalTime) t.setTimeZone(QTimeZone::utc());
    return t;
}
