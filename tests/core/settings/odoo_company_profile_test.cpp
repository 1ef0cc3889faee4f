/*
 * Checks how a company profile is read from the ERP's loosely typed JSON, turned into an address
 * line, and stored and read back as text. fromWire cleans the values and stamps them with the
 * current time, encode and decode carry the profile through its stored form, and hasData tells
 * whether a company is named. Tests that compare the stamp fix the clock first.
 */
#include "core/settings/odoo_company_profile.h"
#include "core/common/time.h"

#include <gtest/gtest.h>

namespace {

// Fixes the shared clock for one scope. The destructor resets it even when a failed ASSERT leaves
// the test early; copying is ruled out because the first copy destroyed would reset the clock
// under the other.
class ClockGuard {
public:
    explicit ClockGuard(const QDateTime& at) { Clock::setFixed(at); }
    ~ClockGuard() { Clock::reset(); }
    ClockGuard(const ClockGuard&) = delete;
    ClockGuard& operator=(const ClockGuard&) = delete;
};

// The milliseconds are not zero, so a stamp that lost them on its way through the text would no
// longer compare equal.
const QDateTime kNow(QDate(2025, 3, 4), QTime(10, 20, 30, 456));

}  // namespace

TEST(OdooCompanyProfile, FromWireNormalisesTheErpValues)
{
    ClockGuard clock(kNow);
    const Json payload = Json::parse(R"({
        "name": "  Acme Trading ", "vat": 300123456700003, "company_registry": 12.5,
        "street": "King Fahd Rd ", "street2": false, "city": "Riyadh", "zip": null,
        "state": true, "country_code": "sa", "country_name": "Saudi Arabia",
        "phone": "+966 1", "email": ["a"], "zatca_enabled": true, "extra": 1})");
    // Values of other types become text: 12.5 stays 12.5, true becomes the word, an array its
    // JSON. But false, null and a missing key give an empty field. Text is trimmed, and the
    // country code is also put in capitals.
    const OdooCompanyProfile p = OdooCompanyProfile::fromWire(payload);
    EXPECT_EQ(p.name, "Acme Trading");
    EXPECT_EQ(p.vat, "300123456700003");
    EXPECT_EQ(p.companyRegistry, "12.5");
    EXPECT_EQ(p.street, "King Fahd Rd");
    EXPECT_EQ(p.street2, "");
    EXPECT_EQ(p.zip, "");
    EXPECT_EQ(p.state, "true");
    EXPECT_EQ(p.countryCode, "SA");
    EXPECT_EQ(p.email, R"(["a"])");
    EXPECT_EQ(p.website, "");
    EXPECT_TRUE(p.zatcaEnabled);
    EXPECT_EQ(p.syncedAt, kNow);
    EXPECT_TRUE(p.hasData());
}

TEST(OdooCompanyProfile, ZatcaNeedsTheBooleanTrue)
{
    // The inner quotes make the first value a JSON string, which does not count as true; neither
    // does the number 1.
    for (const char* value : {R"("true")", "1", "null", "false"}) {
        SCOPED_TRACE(value);
        const Json payload = Json::parse(std::string(R"({"name":"A","zatca_enabled":)") + value + "}");
        EXPECT_FALSE(OdooCompanyProfile::fromWire(payload).zatcaEnabled);
    }
    EXPECT_FALSE(OdooCompanyProfile::fromWire(Json::parse(R"({"name":"A"})")).zatcaEnabled);
}

TEST(OdooCompanyProfile, BlankNameHasNoData)
{
    EXPECT_FALSE(OdooCompanyProfile::fromWire(Json::parse(R"({"name":"   "})")).hasData());
    EXPECT_FALSE(OdooCompanyProfile::fromWire(Json::parse(R"({"name":false})")).hasData());
    EXPECT_FALSE(OdooCompanyProfile::fromWire(Json::array()).hasData());
}

TEST(OdooCompanyProfile, AddressLineJoinsTheFilledParts)
{
    OdooCompanyProfile p;
    EXPECT_EQ(p.addressLine(), "");
    p.street = "King Fahd Rd ";
    p.city = "Riyadh";
    p.countryName = "Saudi Arabia";
    EXPECT_EQ(p.addressLine(), "King Fahd Rd, Riyadh, Saudi Arabia");
    // A blank part is skipped together with its comma, so setting street2 to a space leaves no gap
    // in the line.
    p.street2 = " ";
    p.zip = "12345";
    p.state = "Riyadh Province";
    EXPECT_EQ(p.addressLine(), "King Fahd Rd, Riyadh, 12345, Riyadh Province, Saudi Arabia");
}

TEST(OdooCompanyProfile, EncodeWritesTheStoredFormInOrder)
{
    OdooCompanyProfile p;
    p.name = "Acme";
    p.countryCode = "SA";
    p.zatcaEnabled = true;
    p.syncedAt = kNow;
    // Compared as exact text, so the key order counts and unset fields are still written.
    EXPECT_EQ(p.encode(),
              R"({"name":"Acme","vat":"","company_registry":"","street":"","street2":"","city":"","zip":"",)"
              R"("state":"","country_code":"SA","country_name":"","phone":"","email":"","website":"",)"
              R"("zatca_enabled":true,"synced_at":"2025-03-04T10:20:30.456"})");
    // An invalid time is stored as null, not as text.
    p.syncedAt = QDateTime();
    EXPECT_TRUE(p.toJson()["synced_at"].is_null());
}

TEST(OdooCompanyProfile, DecodeRoundTripsAndRejectsTheUnreadable)
{
    ClockGuard clock(kNow);
    const OdooCompanyProfile original = OdooCompanyProfile::fromWire(Json::parse(
        R"({"name":"شركة أكمي","vat":"3001","street":"Main","city":"Jeddah","country_code":"SA",)"
        R"("country_name":"Saudi Arabia","phone":"1","email":"a@b.c","website":"w","zatca_enabled":true})"));
    const auto decoded = OdooCompanyProfile::decode(original.encode());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, original);
    EXPECT_EQ(decoded->syncedAt, kNow);

    // Valid JSON is not enough: an array holding a profile and an object with a blank name are
    // refused as well.
    for (const char* text : {"{}", "[]", "[{\"name\":\"A\"}]", "not json", "", "\"A\"", R"({"name":"  "})"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(OdooCompanyProfile::decode(QString::fromUtf8(text)), std::nullopt);
    }
    EXPECT_EQ(OdooCompanyProfile::decode(std::nullopt), std::nullopt);
}

TEST(OdooCompanyProfile, AnUnreadableStampIsNone)
{
    // A bad stamp costs only the stamp; the rest of the profile is kept.
    const auto p = OdooCompanyProfile::decode(QStringLiteral(R"({"name":"Acme","city":"Riyadh","synced_at":"soon"})"));
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->syncedAt.isValid());
    EXPECT_EQ(p->city, "Riyadh");
    EXPECT_FALSE(OdooCompanyProfile::fromJson(Json::parse(R"({"name":"A","synced_at":12})")).syncedAt.isValid());
    EXPECT_FALSE(OdooCompanyProfile::fromJson(Json::parse(R"({"name":"A","synced_at":null})")).syncedAt.isValid());
    // Microseconds are accepted, and .456123 reads as 456 milliseconds.
    EXPECT_EQ(
        OdooCompanyProfile::fromJson(Json::parse(R"({"name":"A","synced_at":"2025-03-04T10:20:30.456123"})")).syncedAt,
        kNow);
}
