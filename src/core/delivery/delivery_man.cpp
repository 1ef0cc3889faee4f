#include "core/delivery/delivery_man.h"

#include "core/common/format_error.h"
#include "core/common/json_fields.h"

namespace {

std::optional<QString> nonEmptyText(const Json& row, const char* key)
{
    const Json& value = JsonFields::valueOf(row, key);
    if (!value.is_string()) return std::nullopt;
    QString text = QString::fromStdString(value.get<std::string>());
    if (text.isEmpty()) return std::nullopt;
    return text;
}

bool isOneOrTrue(const Json& value)
{
    if (value.is_boolean()) return value.get<bool>();
    return value.is_number_integer() && value.get<long long>() == 1;
}

}  // namespace

DeliveryMan DeliveryMan::fromRow(const Json& row, bool enrolled)
{
    const Json& id = JsonFields::valueOf(row, "id");
    if (!id.is_number_integer())
        throw FormatError(QStringLiteral("Delivery man id is not an integer: ") + QString::fromStdString(id.dump()));
    DeliveryMan man;
    man.id = id.get<long long>();
    man.name = nonEmptyText(row, "name").value_or(QString());
    man.identityNumber = nonEmptyText(row, "identity_number").value_or(QString());
    man.motorcycleNumber = nonEmptyText(row, "motorcycle_number").value_or(QString());
    man.phone = nonEmptyText(row, "phone");
    man.isActive = enrolled || isOneOrTrue(JsonFields::valueOf(row, "is_active"));
    return man;
}
