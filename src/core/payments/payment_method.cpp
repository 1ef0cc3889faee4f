/*
 * Converts a payment method to and from its stored JSON and answers two questions about it:
 * whether its name means cash, and whether a given configuration offers it. Reading is lenient
 * about missing fields but not about wrong types.
 */
#include "core/payments/payment_method.h"

#include "core/common/format_error.h"
#include "core/common/json_fields.h"

#include <cmath>

using namespace JsonFields;

namespace {

// True only for the integer 1; an integer or missing, anything else fails.
bool integerFlag(const Json& map, const char* key) { return optionalWholeNumber(map, key).value_or(0) == 1; }

}  // namespace

PaymentMethod PaymentMethod::fromMap(const Json& map)
{
    requireObject(map);
    PaymentMethod m;
    m.id = optionalWholeNumber(map, "id");
    m.externalId = optionalText(map, "external_id");
    m.name = optionalText(map, "name").value_or(QString());
    // A missing type keeps the default the struct starts with, while a missing name becomes empty
    // text.
    m.type = optionalText(map, "type").value_or(m.type);
    m.isActive = integerFlag(map, "is_active");
    m.requiresCustomer = integerFlag(map, "requires_customer");
    m.accountCode = optionalText(map, "account_code");
    m.accountName = optionalText(map, "account_name");
    m.createdAt = optionalDate(map, "created_at").value_or(QDateTime());
    m.updatedAt = optionalDate(map, "updated_at").value_or(QDateTime());
    return m;
}

Json PaymentMethod::toMap() const
{
    return Json{{"id", optionalWholeNumberJson(id)},
                {"external_id", optionalTextJson(externalId)},
                {"name", name},
                {"type", type},
                {"is_active", flagJson(isActive)},
                {"requires_customer", flagJson(requiresCustomer)},
                {"account_code", optionalTextJson(accountCode)},
                {"account_name", optionalTextJson(accountName)},
                {"created_at", localStampOrNow(createdAt)},
                {"updated_at", localStampOrNow(updatedAt)}};
}

// Matches part of the name in any letter case, in English or Arabic, so "Petty CASH" counts;
// renaming a method can therefore change the answer.
bool PaymentMethod::isCashLike(const QString& methodName)
{
    const QString lower = methodName.toLower();
    return lower.contains(QLatin1String("cash")) || lower.contains(QStringLiteral("نقد"));
}

// A method is restricted only by a non-empty config_ids array; without one it is offered
// everywhere.
bool PaymentMethod::offeredOnConfiguration(const Json& row, long long configId)
{
    if (!row.is_object()) return true;
    const auto ids = row.find("config_ids");
    if (ids == row.end() || !ids->is_array() || ids->empty()) return true;
    for (const Json& entry : *ids) {
        // Entries are checked in order up to the first match: [2, "x"] returns true for 2 but
        // throws for 3.
        if (!entry.is_number()) throw FormatError(QStringLiteral("config_ids holds an entry that is not a number"));
        if (static_cast<long long>(std::trunc(entry.get<double>())) == configId) return true;
    }
    return false;
}
