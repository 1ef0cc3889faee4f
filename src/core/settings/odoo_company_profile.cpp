/*
 * Converts the company profile between the ERP's JSON, its stored JSON text and the struct. Both
 * ways in share readFields(), which trims texts and turns missing, null or false values into empty
 * ones; they differ just in where syncedAt comes from. Storing goes through toJson() and encode(),
 * reading back through decode() and fromJson(). A profile counts as present when it has a name,
 * and decode() gives none otherwise.
 */
#include "core/settings/odoo_company_profile.h"

#include "core/common/time.h"

#include <QStringList>

namespace {

// The ERP sends false for an empty field; everything else becomes its text.
QString textOf(const Json& object, const char* key)
{
    // JSON that is no object, such as an array or a number, gives an empty text for each key.
    if (!object.is_object()) return QString();
    const auto it = object.find(key);
    if (it == object.end() || it->is_null() || (it->is_boolean() && !it->get<bool>())) return QString();
    return JsonText::toText(*it).trimmed();
}

bool isTrue(const Json& object, const char* key)
{
    if (!object.is_object()) return false;
    const auto it = object.find(key);
    // Needs a real JSON true: the number 1 and the text "true" both count as false.
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

// The keys must match those in toJson(), or a stored profile would lose that field when read back.
OdooCompanyProfile readFields(const Json& j)
{
    OdooCompanyProfile p;
    p.name = textOf(j, "name");
    p.vat = textOf(j, "vat");
    p.companyRegistry = textOf(j, "company_registry");
    p.street = textOf(j, "street");
    p.street2 = textOf(j, "street2");
    p.city = textOf(j, "city");
    p.zip = textOf(j, "zip");
    p.state = textOf(j, "state");
    // Upper case matters because CountriesData::findByCountryCode() compares exactly.
    p.countryCode = textOf(j, "country_code").toUpper();
    p.countryName = textOf(j, "country_name");
    p.phone = textOf(j, "phone");
    p.email = textOf(j, "email");
    p.website = textOf(j, "website");
    p.zatcaEnabled = isTrue(j, "zatca_enabled");
    return p;
}

}  // namespace

OdooCompanyProfile OdooCompanyProfile::fromWire(const Json& payload)
{
    OdooCompanyProfile p = readFields(payload);
    // The time of receipt is taken here; a "synced_at" in the payload is not read.
    p.syncedAt = Clock::now();
    return p;
}

OdooCompanyProfile OdooCompanyProfile::fromJson(const Json& json)
{
    OdooCompanyProfile p = readFields(json);
    if (json.is_object()) {
        const auto it = json.find("synced_at");
        // A missing or null time leaves syncedAt invalid, which is also how toJson() writes an
        // invalid one, so "unknown" survives the round trip.
        if (it != json.end() && !it->is_null()) p.syncedAt = Time::parseIso(JsonText::toText(*it));
    }
    return p;
}

Json OdooCompanyProfile::toJson() const
{
    return Json{
        {"name", name},
        {"vat", vat},
        {"company_registry", companyRegistry},
        {"street", street},
        {"street2", street2},
        {"city", city},
        {"zip", zip},
        {"state", state},
        {"country_code", countryCode},
        {"country_name", countryName},
        {"phone", phone},
        {"email", email},
        {"website", website},
        {"zatca_enabled", zatcaEnabled},
        {"synced_at", syncedAt.isValid() ? Json(Time::toLocalIso(syncedAt)) : Json(nullptr)},
    };
}

QString OdooCompanyProfile::encode() const
{
    // The replace handler puts a substitute character for invalid UTF-8, where the default handler
    // would throw. The indent of -1 gives one compact line.
    return QString::fromStdString(toJson().dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::optional<OdooCompanyProfile> OdooCompanyProfile::decode(const std::optional<QString>& text)
{
    if (!text || text->isEmpty()) return std::nullopt;
    const Json parsed = JsonText::parseOrDiscarded(*text);
    // Valid JSON such as "[]" or "5" is refused as well as text that does not parse.
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    OdooCompanyProfile p = fromJson(parsed);
    if (!p.hasData()) return std::nullopt;
    return p;
}

// Trims again because the struct's fields are public and a name set directly may be just blanks.
bool OdooCompanyProfile::hasData() const { return !name.trimmed().isEmpty(); }

QString OdooCompanyProfile::addressLine() const
{
    QStringList parts;
    // Pointers avoid copying the texts. With just a street, a city and a country filled in, the
    // result is like "1 Main St, Cairo, Egypt", with no stray commas for the empty parts.
    for (const QString* part : {&street, &street2, &city, &zip, &state, &countryName}) {
        const QString trimmed = part->trimmed();
        if (!trimmed.isEmpty()) parts << trimmed;
    }
    return parts.join(QStringLiteral(", "));
}
