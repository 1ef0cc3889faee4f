/*
 * Converts one partner address between JSON and the record, and builds the texts it is shown by.
 * Reading is all or nothing: the first field of the wrong kind throws and no partial address comes
 * out, which lets the caller treat the element as a unit. Writing uses the forms that reading
 * accepts.
 */
#include "core/partners/partner_address.h"

#include "core/common/format_error.h"
#include "core/common/json_fields.h"

#include <QStringList>

namespace {

// True only for the integer 1; missing is false; another kind fails.
bool defaultMark(const Json& map)
{
    const auto it = map.find("is_default");
    if (it == map.end() || it->is_null()) return false;
    // A stored true throws here, because a JSON boolean is no integer. That is why toMap writes 1
    // or 0.
    if (!it->is_number_integer()) throw FormatError(QStringLiteral("Invalid field 'is_default': expected an integer"));
    return it->get<long long>() == 1;
}

}  // namespace

PartnerAddress PartnerAddress::fromMap(const Json& map)
{
    JsonFields::requireObject(map);
    PartnerAddress a;
    a.id = JsonFields::optionalWholeNumber(map, "id");
    const auto owner = JsonFields::optionalWholeNumber(map, "partner_id");
    // customer_id is only asked when partner_id is missing: without partner_id, a customer_id of 7
    // gives 7, and without both the owner is 0. A stored partner_id of 0 is kept.
    a.partnerId = owner ? *owner : JsonFields::optionalWholeNumber(map, "customer_id").value_or(0);
    a.label = JsonFields::requireText(map, "label");
    a.street = JsonFields::requireText(map, "street");
    a.street2 = JsonFields::optionalText(map, "street2");
    a.city = JsonFields::optionalText(map, "city");
    a.state = JsonFields::optionalText(map, "state");
    a.zip = JsonFields::optionalText(map, "zip");
    a.country = JsonFields::optionalText(map, "country");
    a.isDefault = defaultMark(map);
    a.createdAt = JsonFields::dateOr(map, "created_at", QDateTime());
    a.updatedAt = JsonFields::dateOr(map, "updated_at", QDateTime());
    return a;
}

Json PartnerAddress::toMap() const
{
    return Json{{"id", JsonFields::optionalWholeNumberJson(id)},
                {"partner_id", partnerId},
                {"label", label},
                {"street", street},
                {"street2", JsonFields::optionalTextJson(street2)},
                {"city", JsonFields::optionalTextJson(city)},
                {"state", JsonFields::optionalTextJson(state)},
                {"zip", JsonFields::optionalTextJson(zip)},
                {"country", JsonFields::optionalTextJson(country)},
                {"is_default", isDefault ? 1 : 0},
                {"created_at", JsonFields::localStampOrNow(createdAt)},
                {"updated_at", JsonFields::localStampOrNow(updatedAt)}};
}

QString PartnerAddress::fullAddress() const
{
    QStringList parts{street};
    // The loop runs over pointers to avoid copying the optionals, so the first star reaches the
    // optional and the second its text. Street "Main 1" with only the city "Cairo" gives "Main 1,
    // Cairo".
    for (const auto* part : {&street2, &city, &state, &zip, &country}) {
        if (*part && !(*part)->isEmpty()) parts << **part;
    }
    return parts.join(QStringLiteral(", "));
}

QString PartnerAddress::displayLabel() const { return isDefault ? label + QStringLiteral(" (Default)") : label; }
