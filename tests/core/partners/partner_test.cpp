/*
 * Pins down how Partner and PartnerAddress turn into stored records and back. Reading a partner is
 * lenient: odd ids, flags and phones are converted or replaced by defaults, and an address that
 * cannot be read is skipped. Reading a single address is strict and throws FormatError, which is
 * what decides whether an entry of a partner's list is kept. The save tests then show that skipped
 * entries are not lost, because changesOver takes the stored record as well and carries them
 * along.
 */
#include "core/partners/partner.h"
#include "core/common/format_error.h"
#include "core/common/time.h"
#include "core/partners/partner_address.h"

#include <gtest/gtest.h>

namespace {

// Builds an address that the strict read accepts. is_default is an int because a bool there makes
// the read fail.
Json address(const char* label, const char* street, int isDefault = 0)
{
    return Json{{"id", nullptr}, {"partner_id", 4}, {"label", label}, {"street", street}, {"is_default", isDefault}};
}

// Gives the list as JSON text, the form in which the addresses column is read; a real JSON array
// in that column yields no addresses.
std::string listText(std::initializer_list<Json> items)
{
    Json list = Json::array();
    for (const auto& item : items) list.push_back(item);
    return list.dump();
}

}  // namespace

TEST(PartnerRecord, IdsAsStoredByManyWriters)
{
    // Fractions are cut towards zero, not rounded, in numbers and in text alike: 17.9 and "17.9"
    // give 17, and -3.7 gives -3. A bool is not taken as 1 or 0 but gives no id, as do null, a
    // list and text that is no number.
    struct Case {
        Json value;
        std::optional<long long> id;
    } cases[] = {{17, 17},    {"17", 17}, {"17.9", 17}, {17.9, 17},    {-3.7, -3},
                 {"abc", {}}, {"", {}},   {true, {}},   {nullptr, {}}, {Json::array(), {}}};
    for (const auto& c : cases) {
        EXPECT_EQ(Partner::fromMap(Json{{"id", c.value}}).id, c.id) << c.value.dump();
    }
}

TEST(PartnerRecord, FlagsReadByTheTruthRule)
{
    // Both flags get the same value, so a row whose two results differ shows a fallback to the
    // default: true for customer, false for supplier. Integers and text are always decided, and
    // only 1, "1" and "true" in any letter case count as true, so 2 and "yes" are false. Other
    // types, such as 1.0, null or an object, fall back to the default.
    struct Case {
        Json value;
        bool customer;
        bool supplier;
    } cases[] = {
        {true, true, true},
        {false, false, false},
        {1, true, true},
        {0, false, false},
        {2, false, false},
        {"TrUe", true, true},
        {"1", true, true},
        {"yes", false, false},
        {1.0, true, false},
        {nullptr, true, false},
        {Json::object(), true, false},
    };
    for (const auto& c : cases) {
        const Partner p = Partner::fromMap(Json{{"is_customer", c.value}, {"is_supplier", c.value}});
        EXPECT_EQ(p.isCustomer, c.customer) << c.value.dump();
        EXPECT_EQ(p.isSupplier, c.supplier) << c.value.dump();
    }
    // With no keys at all the defaults show: an active customer with a placeholder name.
    const Partner bare = Partner::fromMap(Json::object());
    EXPECT_TRUE(bare.isActive);
    EXPECT_TRUE(bare.isCustomer);
    EXPECT_FALSE(bare.isSupplier);
    EXPECT_FALSE(bare.isContractor);
    EXPECT_EQ(bare.name, "Unknown Partner");
    EXPECT_EQ(bare.reportLanguage, "en");
    // The placeholder name is for a missing key only. An empty name stays empty, and a number is
    // turned into text.
    EXPECT_EQ(Partner::fromMap(Json{{"name", ""}}).name, "");
    EXPECT_EQ(Partner::fromMap(Json{{"name", 5}}).name, "5");
}

TEST(PartnerRecord, PhoneFallsBackToMobileWhenBlank)
{
    EXPECT_EQ(Partner::fromMap(Json{{"phone", "  "}, {"mobile", "0100"}}).phone, "0100");
    // When both are blank the result is no phone at all, not blank text.
    EXPECT_EQ(Partner::fromMap(Json{{"phone", ""}, {"mobile", " "}}).phone, std::nullopt);
    // Blankness is judged on the trimmed text, but the value itself is kept with its spaces.
    EXPECT_EQ(Partner::fromMap(Json{{"phone", " 0123 "}}).phone, " 0123 ");
    // A null phone takes mobile_phone as it stands, even when that is only spaces, unlike the
    // blank mobile two cases above.
    EXPECT_EQ(Partner::fromMap(Json{{"phone", nullptr}, {"mobile_phone", "  "}}).phone, "  ");
    EXPECT_EQ(Partner::fromMap(Json{{"phone", 5551234}}).phone, "5551234");
}

TEST(PartnerRecord, WritesItsTwentyTwoKeysInOrder)
{
    // The record is stamped with the current time, so the clock is fixed to make created_at and
    // updated_at predictable. It is reset straight after toMap, before the first ASSERT, since an
    // early return would leave the fixed time in place for later tests.
    Clock::setFixed(QDateTime(QDate(2025, 1, 31), QTime(14, 5, 9, 123)));
    Partner p(7, QStringLiteral("Acme"));
    p.isSupplier = true;
    PartnerAddress a;
    a.label = QStringLiteral("Home");
    a.street = QStringLiteral("1 Nile St");
    p.addresses.push_back(a);
    const Json row = p.toMap();
    Clock::reset();
    std::vector<std::string> keys;
    // The order of the keys is compared too, so this relies on Json iterating them in the order
    // they were inserted.
    for (const auto& [key, value] : row.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"id",
                                              "external_id",
                                              "name",
                                              "email",
                                              "phone",
                                              "website",
                                              "address",
                                              "city",
                                              "country",
                                              "tax_id",
                                              "notes",
                                              "report_language",
                                              "is_active",
                                              "is_customer",
                                              "is_supplier",
                                              "is_contractor",
                                              "identity_number",
                                              "motorcycle_number",
                                              "license_plate_number",
                                              "addresses",
                                              "created_at",
                                              "updated_at"}));
    // Flags are written as 1 or 0, not as JSON bools, and an unset text field is written as null
    // rather than left out.
    EXPECT_EQ(row["is_active"], 1);
    EXPECT_EQ(row["is_supplier"], 1);
    EXPECT_EQ(row["is_contractor"], 0);
    EXPECT_TRUE(row["email"].is_null());
    EXPECT_EQ(row["created_at"], "2025-01-31T14:05:09.123");
    EXPECT_EQ(row["updated_at"], "2025-01-31T14:05:09.123");
    const Json stored = Json::parse(row["addresses"].get<std::string>());
    ASSERT_EQ(stored.size(), 1u);
    std::vector<std::string> addressKeys;
    for (const auto& [key, value] : stored[0].items()) addressKeys.push_back(key);
    EXPECT_EQ(addressKeys, (std::vector<std::string>{"id", "partner_id", "label", "street", "street2", "city", "state",
                                                     "zip", "country", "is_default", "created_at", "updated_at"}));
    // A partner without addresses still writes the column, as the text of an empty list.
    EXPECT_EQ(Partner(1, QStringLiteral("x")).toMap()["addresses"], "[]");
    // What it writes reads back as the same partner with the same address.
    const Partner back = Partner::fromMap(row);
    EXPECT_EQ(back, p);
    ASSERT_EQ(back.addresses.size(), 1u);
    EXPECT_EQ(back.addresses[0].street, "1 Nile St");
}

TEST(PartnerRecord, AMalformedAddressIsLeftOutAndTheOthersKept)
{
    // The first five cases give no address because the column as a whole is unusable or empty: bad
    // text, an object, or a list that is not text. In the last three only the offending entry
    // drops out: one without a street, one that is no object, and one whose is_default is a bool.
    struct Case {
        Json addresses;
        std::vector<const char*> labels;
    } cases[] = {
        {"[]", {}},
        {"", {}},
        {"not json", {}},
        {"{\"label\":\"x\"}", {}},
        {Json::array({address("Home", "1 St")}), {}},  // a list that is not text
        {listText({address("Home", "1 St"), Json{{"label", "Work"}}, address("Shop", "2 St")}), {"Home", "Shop"}},
        {listText({address("Home", "1 St"), 5, address("Shop", "2 St", 1)}), {"Home", "Shop"}},
        {listText({Json{{"label", "Bad"}, {"street", "3 St"}, {"is_default", true}}, address("Shop", "2 St")}),
         {"Shop"}},
    };
    for (const auto& c : cases) {
        const Partner p = Partner::fromMap(Json{{"id", 4}, {"addresses", c.addresses}});
        std::vector<std::string> labels;
        for (const auto& a : p.addresses) labels.push_back(a.label.toStdString());
        EXPECT_EQ(labels, std::vector<std::string>(c.labels.begin(), c.labels.end())) << c.addresses.dump();
    }
}

TEST(PartnerRecord, ASaveKeepsTheStoredAddressItCouldNotRead)
{
    // The street is a number, so the strict read rejects this entry and the partner never shows
    // it.
    const Json bad{{"label", "Old"}, {"street", 12}};
    const Json stored{{"id", 4},
                      {"name", "Acme"},
                      {"odoo_id", 77},
                      {"addresses", listText({address("Home", "1 St"), bad, address("Shop", "2 St")})}};
    Partner p = Partner::fromMap(stored);
    ASSERT_EQ(p.addresses.size(), 2u);
    p.addresses.erase(p.addresses.begin());  // the user removes Home
    p.name = QStringLiteral("Acme Ltd");
    // The partner alone cannot tell an address the user removed from one it could not read, so the
    // stored record is passed in. Of the three stored entries Home was readable and is now absent,
    // so it goes; the bad one was unreadable, so it is put after Shop, giving two.
    const Json changes = p.changesOver(stored);
    EXPECT_FALSE(changes.contains("odoo_id"));  // left to the merge, which keeps it
    const Json list = Json::parse(changes["addresses"].get<std::string>());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["label"], "Shop");
    EXPECT_EQ(list[1], bad);

    // An address value that is no list at all stays while the record has none.
    const Json garbage{{"id", 4}, {"addresses", "{oops"}};
    EXPECT_EQ(Partner::fromMap(garbage).changesOver(garbage)["addresses"], "{oops");
}

TEST(PartnerRecord, DefaultAddressDisplayAndEquality)
{
    Partner p(1, QStringLiteral("A"));
    // The default is the flagged address wherever it stands in the list, else the first one, and
    // none for an empty list.
    EXPECT_FALSE(p.defaultAddress().has_value());
    PartnerAddress first;
    first.label = QStringLiteral("First");
    PartnerAddress second = first;
    second.label = QStringLiteral("Second");
    p.addresses = {first, second};
    EXPECT_EQ(p.defaultAddress()->label, "First");
    p.addresses[1].isDefault = true;
    EXPECT_EQ(p.defaultAddress()->label, "Second");
    EXPECT_EQ(p.addresses[1].displayLabel(), "Second (Default)");

    EXPECT_EQ(p.displayInfo(), "");
    p.phone = QStringLiteral("0100");
    p.email = QStringLiteral("a@b.c");
    EXPECT_EQ(p.displayInfo(), "0100 • a@b.c");
    // A null phone drops out together with its bullet, so no separator is left in front of the
    // email.
    p.phone = QString();
    EXPECT_EQ(p.displayInfo(), "a@b.c");

    EXPECT_FALSE(Partner(1, QStringLiteral("A")) == Partner(1, QStringLiteral("B")));
    EXPECT_TRUE(Partner(std::nullopt, QStringLiteral("A")) == Partner(std::nullopt, QStringLiteral("A")));
}

TEST(PartnerAddressRecord, StrictReadAndFullAddress)
{
    // customer_id is accepted in place of partner_id.
    const PartnerAddress a = PartnerAddress::fromMap(Json{{"customer_id", 9}, {"label", "L"}, {"street", "S"}});
    EXPECT_EQ(a.partnerId, 9);
    EXPECT_FALSE(a.isDefault);
    EXPECT_EQ(a.fullAddress(), "S");
    PartnerAddress b = a;
    // The street always takes its place in the text, even when empty, which gives the leading
    // comma. An empty zip adds neither text nor separator.
    b.street = QString();
    b.city = QStringLiteral("Cairo");
    b.zip = QString();
    EXPECT_EQ(b.fullAddress(), ", Cairo");
    // An integer other than 1 reads as false; only a wrong type makes the read fail.
    EXPECT_EQ(PartnerAddress::fromMap(Json{{"label", "L"}, {"street", "S"}, {"is_default", 2}}).isDefault, false);

    // Each map has a single fault: the first lacks its label, the others hold a value of the wrong
    // type or a date that cannot be parsed. Ids given as text are rejected here, although a
    // partner's own id may be text.
    const Json bad[] = {
        Json{{"street", "S"}},
        Json{{"label", "L"}, {"street", "S"}, {"is_default", true}},
        Json{{"label", "L"}, {"street", "S"}, {"is_default", "1"}},
        Json{{"label", "L"}, {"street", "S"}, {"id", "3"}},
        Json{{"label", "L"}, {"street", "S"}, {"partner_id", "3"}},
        Json{{"label", "L"}, {"street", "S"}, {"city", 3}},
        Json{{"label", "L"}, {"street", "S"}, {"created_at", "yesterday"}},
    };
    for (const auto& map : bad) EXPECT_THROW(PartnerAddress::fromMap(map), FormatError) << map.dump();
}
