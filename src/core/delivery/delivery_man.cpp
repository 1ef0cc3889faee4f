/*
 * Builds a delivery man from a JSON row in one of two ways, and offers the search and the masked
 * number for lists. The lenient reading turns unusable texts into empty ones, while the strict one
 * throws; both share the same id and is_active rules.
 */
#include "core/delivery/delivery_man.h"

#include "core/common/format_error.h"
#include "core/common/json_fields.h"

namespace {

// Does not trim: a text of spaces alone counts as text and is kept.
std::optional<QString> nonEmptyText(const Json& row, const char* key)
{
    const Json& value = JsonFields::valueOf(row, key);
    if (!value.is_string()) return std::nullopt;
    QString text = QString::fromStdString(value.get<std::string>());
    if (text.isEmpty()) return std::nullopt;
    return text;
}

// Only a boolean true or the integer 1 passes; 1.0, "1" and 2 are all false, and none of them
// throws.
bool isOneOrTrue(const Json& value)
{
    if (value.is_boolean()) return value.get<bool>();
    return value.is_number_integer() && value.get<long long>() == 1;
}

// A text as stored, none when missing (or null); another kind fails.
std::optional<QString> strictText(const Json& row, const char* key)
{
    const Json& value = JsonFields::valueOf(row, key);
    if (value.is_null()) return std::nullopt;
    if (!value.is_string())
        throw FormatError(QStringLiteral("Delivery man %1 is not a text: ").arg(QLatin1String(key)) +
                          QString::fromStdString(value.dump()));
    return QString::fromStdString(value.get<std::string>());
}

// Refuses 7.0 and "7" as well as a missing id, with no fallback to 0, since the id is what
// assignments refer to.
long long integerId(const Json& row)
{
    const Json& id = JsonFields::valueOf(row, "id");
    if (!id.is_number_integer())
        throw FormatError(QStringLiteral("Delivery man id is not an integer: ") + QString::fromStdString(id.dump()));
    return id.get<long long>();
}

}  // namespace

DeliveryMan DeliveryMan::fromRow(const Json& row, bool enrolled)
{
    DeliveryMan man;
    man.id = integerId(row);
    man.name = nonEmptyText(row, "name").value_or(QString());
    man.identityNumber = nonEmptyText(row, "identity_number").value_or(QString());
    man.motorcycleNumber = nonEmptyText(row, "motorcycle_number").value_or(QString());
    man.phone = nonEmptyText(row, "phone");
    // On an enrolled till is_active is not looked at, so a row without it is still active.
    man.isActive = enrolled || isOneOrTrue(JsonFields::valueOf(row, "is_active"));
    return man;
}

DeliveryMan DeliveryMan::fromStrictRow(const Json& row, bool enrolled)
{
    DeliveryMan man;
    man.id = integerId(row);
    const std::optional<QString> name = strictText(row, "name");
    // Missing and null both end here, while an empty name passes. The id is read first so that the
    // message can name the row.
    if (!name) throw FormatError(QStringLiteral("Delivery man %1 has no name").arg(man.id));
    man.name = *name;
    man.identityNumber = strictText(row, "identity_number").value_or(QString());
    man.motorcycleNumber = strictText(row, "motorcycle_number").value_or(QString());
    man.phone = strictText(row, "phone");
    man.isActive = enrolled || isOneOrTrue(JsonFields::valueOf(row, "is_active"));
    return man;
}

// An empty query matches every man, as each text contains it. Spaces in the query count, so "ali "
// does not find "Ali".
bool DeliveryMan::matches(const QString& query) const
{
    const QString q = query.toLower();
    return name.toLower().contains(q) || identityNumber.toLower().contains(q) ||
           motorcycleNumber.toLower().contains(q) || (phone && phone->toLower().contains(q));
}

QString DeliveryMan::identityEnding() const
{
    // Trimmed first, so that trailing spaces do not take up any of the four places: "12345678 "
    // gives "••••5678".
    const QString number = identityNumber.trimmed();
    if (number.isEmpty()) return {};
    return QStringLiteral("••••") + number.right(4);
}
