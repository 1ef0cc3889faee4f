/*
 * Converts a partner between its stored row and the record, and works out what a save has to write
 * back. Reading is lenient and drops address elements it cannot read, so changesOver starts from
 * toMap and then looks at the stored row again to carry those elements over. Reading and saving
 * use the same two helpers for the address list, which makes what one leaves out exactly what the
 * other keeps. The list lives in the row as JSON text in a single field.
 */
#include "core/partners/partner.h"

#include "core/common/json_fields.h"
#include "core/common/time.h"

#include <QStringList>

namespace {

// The stored value as text (a number 5 gives "5"); none when missing.
std::optional<QString> textForm(const Json& row, const char* key)
{
    if (JsonFields::isMissing(row, key)) return std::nullopt;
    return JsonFields::textOr(row, key, QString());
}

// The kind is tested first because get_ref throws on a value that is not a string. Only the
// zero-length text counts: a single space is not blank here.
bool isBlankText(const Json& v) { return v.is_string() && v.get_ref<const std::string&>().empty(); }

// The first of phone and mobile that holds more than whitespace wins and is returned untrimmed.
// With phone " " and mobile "0100" the result is "0100". The last key, mobile_phone, is taken as
// it is, even when blank.
std::optional<QString> readPhone(const Json& row)
{
    for (const char* key : {"phone", "mobile"}) {
        const auto text = textForm(row, key);
        if (text && !text->trimmed().isEmpty()) return text;
    }
    return textForm(row, "mobile_phone");
}

// A missing value gives an invalid QDateTime, which the record treats as no date.
QDateTime lenientDate(const Json& row, const char* key)
{
    const auto text = textForm(row, key);
    return text ? Time::parseIso(*text) : QDateTime();
}

// The elements of the stored address list, or none when the value is not
// a non-empty text holding a JSON list.
std::optional<Json> storedAddressList(const Json& row)
{
    const Json& v = JsonFields::valueOf(row, "addresses");
    if (!v.is_string() || isBlankText(v)) return std::nullopt;
    Json list = JsonText::parseOrDiscarded(QString::fromStdString(v.get<std::string>()));
    // One test covers text that parses to something else, such as an object, and a discarded
    // parse, which is no array either.
    if (!list.is_array()) return std::nullopt;
    return list;
}

// Turns the strict reader's exceptions into none, so that one bad element costs only itself.
// changesOver uses the same test to decide what to keep, so a change in PartnerAddress::fromMap
// shifts both sides together.
std::optional<PartnerAddress> readAddress(const Json& element)
{
    try {
        return PartnerAddress::fromMap(element);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The list must be stored as text: storedAddressList accepts only a string and would take a nested
// array for no list.
Json addressesText(const Json& list) { return list.dump(); }

}  // namespace

Partner Partner::fromMap(const Json& row)
{
    Partner p;
    // Set before the object check, so that a row that is no object still yields a named partner
    // with default flags and no id.
    p.name = QStringLiteral("Unknown Partner");
    if (!row.is_object()) return p;
    p.id = JsonFields::lenientId(row, "id");
    p.externalId = textForm(row, "external_id");
    if (const auto name = textForm(row, "name")) p.name = *name;
    p.email = textForm(row, "email");
    p.phone = readPhone(row);
    p.website = textForm(row, "website");
    p.address = textForm(row, "address");
    p.city = textForm(row, "city");
    p.country = textForm(row, "country");
    p.taxId = textForm(row, "tax_id");
    p.notes = textForm(row, "notes");
    p.reportLanguage = textForm(row, "report_language").value_or(QStringLiteral("en"));
    // The fallbacks equal the member defaults of Partner: a row without flags reads as an active
    // customer, neither supplier nor contractor.
    p.isActive = JsonFields::lenientFlagOr(row, "is_active", true);
    p.isCustomer = JsonFields::lenientFlagOr(row, "is_customer", true);
    p.isSupplier = JsonFields::lenientFlagOr(row, "is_supplier", false);
    p.isContractor = JsonFields::lenientFlagOr(row, "is_contractor", false);
    p.identityNumber = textForm(row, "identity_number");
    p.motorcycleNumber = textForm(row, "motorcycle_number");
    p.licensePlateNumber = textForm(row, "license_plate_number");
    if (const auto list = storedAddressList(row)) {
        for (const Json& element : *list) {
            if (auto a = readAddress(element)) p.addresses.push_back(std::move(*a));
        }
    }
    p.createdAt = lenientDate(row, "created_at");
    p.updatedAt = lenientDate(row, "updated_at");
    return p;
}

// Two calls on a record without dates can give different stamps, since each call fills them in
// anew.
Json Partner::toMap() const
{
    Json list = Json::array();
    for (const auto& a : addresses) list.push_back(a.toMap());
    return Json{{"id", JsonFields::optionalWholeNumberJson(id)},
                {"external_id", JsonFields::optionalTextJson(externalId)},
                {"name", name},
                {"email", JsonFields::optionalTextJson(email)},
                {"phone", JsonFields::optionalTextJson(phone)},
                {"website", JsonFields::optionalTextJson(website)},
                {"address", JsonFields::optionalTextJson(address)},
                {"city", JsonFields::optionalTextJson(city)},
                {"country", JsonFields::optionalTextJson(country)},
                {"tax_id", JsonFields::optionalTextJson(taxId)},
                {"notes", JsonFields::optionalTextJson(notes)},
                {"report_language", reportLanguage},
                {"is_active", isActive ? 1 : 0},
                {"is_customer", isCustomer ? 1 : 0},
                {"is_supplier", isSupplier ? 1 : 0},
                {"is_contractor", isContractor ? 1 : 0},
                {"identity_number", JsonFields::optionalTextJson(identityNumber)},
                {"motorcycle_number", JsonFields::optionalTextJson(motorcycleNumber)},
                {"license_plate_number", JsonFields::optionalTextJson(licensePlateNumber)},
                {"addresses", addressesText(list)},
                {"created_at", JsonFields::localStampOrNow(createdAt)},
                {"updated_at", JsonFields::localStampOrNow(updatedAt)}};
}

// With stored elements A, X (unreadable) and B, and a record holding A and C, the result lists A,
// C, X. B is gone because it could be read and the record no longer has it.
Json Partner::changesOver(const Json& storedRow) const
{
    Json changes = toMap();
    if (!storedRow.is_object()) return changes;
    const auto stored = storedAddressList(storedRow);
    if (!stored) {
        // A stored value that is not an address list at all stays as it was
        // while the record brings no address of its own.
        const Json& v = JsonFields::valueOf(storedRow, "addresses");
        // Replaces the "[]" that toMap gave. A stored "n/a" therefore survives a save without
        // addresses, while null or an empty text becomes "[]".
        if (!v.is_null() && addresses.empty() && !isBlankText(v)) changes["addresses"] = v;
        return changes;
    }
    Json list = Json::array();
    for (const auto& a : addresses) list.push_back(a.toMap());
    bool kept = false;
    for (const Json& element : *stored) {
        // A readable element is either in the record already or was removed from it; adding it
        // here would duplicate it or bring it back.
        if (readAddress(element)) continue;
        list.push_back(element);
        kept = true;
    }
    if (kept) changes["addresses"] = addressesText(list);
    return changes;
}

std::optional<PartnerAddress> Partner::defaultAddress() const
{
    // This check is what makes front() below valid.
    if (addresses.empty()) return std::nullopt;
    for (const auto& a : addresses) {
        if (a.isDefault) return a;
    }
    return addresses.front();
}

QString Partner::displayInfo() const
{
    // Collecting the parts first avoids a stray separator: with only an e-mail the result is that
    // e-mail alone, with neither it is empty.
    QStringList parts;
    if (phone && !phone->isEmpty()) parts << *phone;
    if (email && !email->isEmpty()) parts << *email;
    return parts.join(QStringLiteral(" • "));
}
