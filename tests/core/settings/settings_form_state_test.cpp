/*
 * Drives the settings form as plain state. One group of tests stores settings through
 * SettingsService, loads a form from them, edits its fields, saves it and reads the result back
 * through the same service. The table tests in that group empty the preferences before each row,
 * because the rows of a test share one store. The later tests build a form by hand, with no store,
 * and check what it derives from the selected country, the company profile and the server's
 * currency; a form built that way has no country until one is set.
 */
#include "core/settings/settings_form_state.h"
#include "core/common/json.h"
#include "core/common/preferences_store.h"
#include "core/settings/countries_data.h"
#include "core/settings/settings_services.h"
#include "support/test_graph.h"

#include <functional>
#include <gtest/gtest.h>

// The settings form without widgets: what a load puts in each field, what a
// save writes from it, what the save refuses, and what the General tab
// shows of it (the country and currency lines, the ERP's company rows, the
// ZATCA badge, the support links).
namespace {

using P = SettingsFormState::Problem;
using Field = SettingsFormState::CompanyField;

// GoogleTest builds a new fixture for each test, so nothing stored in one test reaches the next.
// The two references bind into graph, which has to stay declared before them because members are
// constructed in declaration order.
class FormState : public ::testing::Test {
protected:
    TestGraph<SettingsServices> graph;
    PreferencesStore& preferences = graph.preferences;
    SettingsService& settings = graph.settings;

    // Loads at the moment of the call, so a test must store its settings first.
    SettingsFormState loaded() { return SettingsFormState::load(settings); }
};

// Leaves out the registry number, the website and the street, and does not turn ZATCA on. Tests
// rely on these gaps: the optional rows stay away until a test fills them, and the address has
// only the city and the country to join.
OdooCompanyProfile profile(const QString& countryCode, const QString& countryName)
{
    OdooCompanyProfile p;
    p.name = QStringLiteral("Acme");
    p.vat = QStringLiteral("300123");
    p.countryCode = countryCode;
    p.countryName = countryName;
    p.phone = QStringLiteral("+966 1");
    p.email = QStringLiteral("a@acme.sa");
    p.city = QStringLiteral("Riyadh");
    return p;
}

// Starts from an empty form, not a loaded one, so nothing but the country is set. A code the table
// does not hold leaves the form without a country, so callers that read through form.country need
// a known one.
SettingsFormState withCountry(const char* code)
{
    SettingsFormState form;
    form.country = CountriesData::findByCountryCode(QString::fromLatin1(code));
    return form;
}

}  // namespace

TEST_F(FormState, ALoadFillsEachFieldFromItsSetting)
{
    // store prepares the settings before the load and shown picks one field of the loaded form. A
    // row whose store does nothing checks a default.
    struct Case {
        const char* what;
        std::function<void(SettingsService&)> store;
        std::function<QString(const SettingsFormState&)> shown;
        QString expected;
    };
    // Numbers reach the form as text: a tax rate of 15 gets a decimal and shows as 15.0, a digit
    // count of 6 does not. In the last row the server's currency is SAR, yet the symbol shown is
    // EGP, that of the selected country, which is Egypt in an emptied store.
    const Case cases[] = {
        {"business name default", [](SettingsService&) {}, [](auto& f) { return f.businessName; }, "Vaxel POS"},
        {"business name", [](SettingsService& s) { s.setBusinessName(" Corner "); },
         [](auto& f) { return f.businessName; }, " Corner "},
        {"tax rate, whole", [](SettingsService& s) { s.setTaxRate(15); }, [](auto& f) { return f.taxRate; }, "15.0"},
        {"tax rate, decimal", [](SettingsService& s) { s.setTaxRate(7.5); }, [](auto& f) { return f.taxRate; }, "7.5"},
        {"prefixes",
         [](SettingsService& s) {
             s.setScaleBarcodePrefixes({"20", "22", "27"});
         },
         [](auto& f) { return f.scalePrefixes; }, "20, 22, 27"},
        {"prefixes default", [](SettingsService&) {}, [](auto& f) { return f.scalePrefixes; }, "20, 21"},
        {"code digits", [](SettingsService& s) { s.setScaleProductCodeDigits(6); },
         [](auto& f) { return f.productCodeDigits; }, "6"},
        {"weight divisor default", [](SettingsService&) {}, [](auto& f) { return f.weightDivisor; }, "1000"},
        {"receipt footer default", [](SettingsService&) {}, [](auto& f) { return f.receiptFooter; },
         "Thank you for your business!"},
        {"website is built in", [](SettingsService&) {}, [](auto& f) { return f.website; }, "vaxelpos.com"},
        {"country default", [](SettingsService&) {}, [](auto& f) { return f.country->countryCode; }, "EG"},
        {"country", [](SettingsService& s) { s.setCountry(*CountriesData::findByCountryCode("SA")); },
         [](auto& f) { return f.country->countryCode; }, "SA"},
        {"no server currency: no symbol", [](SettingsService&) {},
         [](auto& f) { return f.currencySymbol.value_or("none"); }, "none"},
        {"server currency symbol", [](SettingsService& s) { s.setServerCurrency("SAR", "", "after", 2); },
         [](auto& f) { return f.currencySymbol.value_or("none"); }, "EGP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the default rows would show what an earlier row stored, such as the
        // prefixes 20, 22, 27 in place of 20, 21.
        for (const QString& key : preferences.keys()) preferences.remove(key);
        c.store(settings);
        EXPECT_EQ(c.shown(loaded()), c.expected);
    }
}

TEST_F(FormState, ASaveWritesEachFieldAsTheFormSays)
{
    // edit changes one field of a loaded form and read fetches the setting after the save. Results
    // are compared as Json so that text, numbers, flags and lists fit in one table.
    struct Case {
        const char* what;
        std::function<void(SettingsFormState&)> edit;
        std::function<Json(const SettingsService&)> read;
        Json expected;
    };
    // Turns a getter of SettingsService into a reader for the table. The inner lambda captures the
    // member pointer by value because it runs after text has returned.
    const auto text = [](QString (SettingsService::*get)() const) {
        return [get](const SettingsService& s) { return Json((s.*get)().toStdString()); };
    };
    const auto list = [](const SettingsService& s) {
        // Starts as an array because a default Json is null, which would not equal an empty list.
        Json out = Json::array();
        for (const QString& p : s.getScaleBarcodePrefixes()) out.push_back(p.toStdString());
        return out;
    };
    // Text that is not a number is saved without an error, but not with one common result: a tax
    // rate of abc or 7,5 becomes 0, while the scale fields fall back to 5 code digits and a
    // divisor of 1000. Blanks around a number are ignored, but those in the business name are
    // kept. Saving a country changes the currency code with it, so AE reads back as AED.
    const Case cases[] = {
        {"business name as typed", [](auto& f) { f.businessName = " Shop "; }, text(&SettingsService::getBusinessName),
         " Shop "},
        {"VAT number", [](auto& f) { f.vatNumber = "3001"; }, text(&SettingsService::getVatNumber), "3001"},
        {"tax rate", [](auto& f) { f.taxRate = " 12.5 "; }, [](auto& s) { return Json(s.getTaxRate()); }, 12.5},
        {"tax rate with a comma", [](auto& f) { f.taxRate = "7,5"; }, [](auto& s) { return Json(s.getTaxRate()); },
         0.0},
        {"tax rate in letters", [](auto& f) { f.taxRate = "abc"; }, [](auto& s) { return Json(s.getTaxRate()); }, 0.0},
        {"prefixes trimmed, empty ones dropped", [](auto& f) { f.scalePrefixes = " 20 , ,22,"; }, list,
         Json::array({"20", "22"})},
        {"no prefix left", [](auto& f) { f.scalePrefixes = ""; }, list, Json::array({"20", "21"})},
        {"code digits in letters", [](auto& f) { f.productCodeDigits = "abc"; },
         [](auto& s) { return Json(s.getScaleProductCodeDigits()); }, 5},
        {"weight digits", [](auto& f) { f.weightDigits = " 4 "; },
         [](auto& s) { return Json(s.getScaleWeightDigits()); }, 4},
        {"empty divisor", [](auto& f) { f.weightDivisor = ""; },
         [](auto& s) { return Json(s.getScaleWeightDivisor()); }, 1000},
        {"divisor", [](auto& f) { f.weightDivisor = "100"; }, [](auto& s) { return Json(s.getScaleWeightDivisor()); },
         100},
        {"flags", [](auto& f) { f.taxIncluded = false; }, [](auto& s) { return Json(s.getTaxIncluded()); }, false},
        {"zatca", [](auto& f) { f.zatca = true; }, [](auto& s) { return Json(s.getEnableZatca()); }, true},
        {"footer", [](auto& f) { f.receiptFooter = "Bye\n"; }, text(&SettingsService::getReceiptFooter), "Bye\n"},
        {"country", [](auto& f) { f.country = CountriesData::findByCountryCode("AE"); },
         [](auto& s) { return Json(s.getCurrencyCode().toStdString()); }, "AED"},
        {"logo", [](auto& f) { f.logoPath = QStringLiteral("/tmp/logo.png"); },
         [](auto& s) { return Json(s.getCompanyLogo().value_or("none").toStdString()); }, "/tmp/logo.png"},
        {"no logo chosen writes none", [](auto&) {},
         [](auto& s) { return Json(s.getCompanyLogo().value_or("none").toStdString()); }, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& key : preferences.keys()) preferences.remove(key);
        // Loaded after the store is emptied, so the fields start from their defaults and a refused
        // save points to the edit.
        SettingsFormState form = loaded();
        c.edit(form);
        ASSERT_EQ(form.save(settings), P::none);
        EXPECT_EQ(c.read(settings), c.expected);
    }
    // The last row saved an unedited form, so both values were written from the form's built-in
    // ones.
    EXPECT_EQ(preferences.getString("website"), "vaxelpos.com");
    EXPECT_EQ(preferences.getString("supportEmail"), "support@vaxelpos.com");
}

TEST_F(FormState, WithAnErpCompanyProfileTheBusinessKeysAreNotWritten)
{
    OdooCompanyProfile profile;
    profile.name = QStringLiteral("Head Office Co");
    // Has to come before the load, because the form picks the profile up there and save then
    // leaves the business fields alone.
    settings.setServerCompany(profile);
    // Stored past the form, so that a write by save would be seen to replace it.
    settings.setBusinessName(QStringLiteral("From the ERP"));
    SettingsFormState form = loaded();
    ASSERT_TRUE(form.hasCompanyProfile());
    form.businessName = QStringLiteral("Typed over");
    form.vatNumber = QStringLiteral("999");
    ASSERT_EQ(form.save(settings), P::none);
    EXPECT_EQ(settings.getBusinessName(), "From the ERP");
    // No VAT number was stored before, so a write by save would have created the key. Leaving the
    // typed values out is not an error: save still reports none.
    EXPECT_FALSE(preferences.contains("vat_number"));
}

TEST_F(FormState, ScaleValuesOutOfTheirRangeAreRefusedAndNothingIsWritten)
{
    struct Case {
        QString code, weight, divisor;
        P problem;
    };
    // The two digit counts may add up to 10: 5 + 5 and 1 + 9 pass, 6 + 5 = 11 does not. A single
    // field is judged before the sum, so 11 and 1 are reported as productCodeDigits although they
    // make 12. The lowest code count and the lowest divisor accepted here are both 1; 0 is refused
    // for either.
    const Case cases[] = {
        {"5", "5", "1000", P::none},
        {"abc", "", "x", P::none},  // not numbers: the defaults are saved
        {"1", "9", "1", P::none},
        {"0", "5", "1000", P::productCodeDigits},
        {"11", "1", "1000", P::productCodeDigits},
        {"5", "-1", "1000", P::weightDigits},
        {"6", "5", "1000", P::scaleDigitsTogether},
        {"5", "5", "0", P::weightDivisor},
        {"5", "5", "-10", P::weightDivisor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.code + "/" + c.weight + "/" + c.divisor).toStdString());
        for (const QString& key : preferences.keys()) preferences.remove(key);
        SettingsFormState form = loaded();
        // A field outside the scale group changes too. Its key shows whether a refused save wrote
        // nothing at all or merely skipped the scale values.
        form.businessName = QStringLiteral("Changed");
        form.productCodeDigits = c.code;
        form.weightDigits = c.weight;
        form.weightDivisor = c.divisor;
        EXPECT_EQ(form.validate(), c.problem);
        // save reports the problem itself, with the same value as validate, so its result must be
        // checked before the settings count as stored.
        EXPECT_EQ(form.save(settings), c.problem);
        EXPECT_EQ(preferences.contains("business_name"), c.problem == P::none);
    }
}

TEST_F(FormState, TheZatcaPartAndTheRatesAsShown)
{
    // Either condition is enough for the section: the chosen country is SA, or the profile has
    // ZATCA enabled. A Saudi profile with ZATCA off therefore does not show it once Egypt is
    // chosen, and enabling ZATCA brings it back with Egypt still chosen.
    SettingsFormState form;
    EXPECT_FALSE(form.showZatcaSection());
    form.country = CountriesData::findByCountryCode("SA");
    EXPECT_TRUE(form.showZatcaSection());
    OdooCompanyProfile saudiWithoutZatca;
    saudiWithoutZatca.name = QStringLiteral("Co");
    saudiWithoutZatca.countryCode = QStringLiteral("SA");
    form.companyProfile = saudiWithoutZatca;
    form.country = CountriesData::findByCountryCode("EG");
    EXPECT_FALSE(form.showZatcaSection());  // the rule looks at the chosen country
    form.companyProfile->zatcaEnabled = true;
    EXPECT_TRUE(form.showZatcaSection());

    // The two texts differ for whole numbers: formatRate drops the fraction, so 15 stays 15, while
    // decimalText keeps one decimal and turns 0 into 0.0.
    EXPECT_EQ(SettingsFormState::formatRate(15), "15");
    EXPECT_EQ(SettingsFormState::formatRate(7.5), "7.5");
    EXPECT_EQ(SettingsFormState::decimalText(0), "0.0");
    EXPECT_EQ(SettingsFormState::decimalText(0.1), "0.1");
}

TEST(SettingsFormShown, TheCountryIsTheErpsWhenItsProfileNamesOneElseTheSelectedOne)
{
    const QString saudi = CountryCurrency::flagFor(QStringLiteral("SA"));
    const QString egypt = CountryCurrency::flagFor(QStringLiteral("EG"));
    const QString globe = QStringLiteral("🌐");
    struct Case {
        const char* what;
        std::optional<OdooCompanyProfile> company;
        const char* selected;  // null: none selected
        bool fromErp;
        QString erpLine;
        std::optional<QString> line;
    };
    // The country name in the profile decides, not its code: SA without a name does not count as
    // the ERP's country, though its line still carries the flag. A name with an unknown code or
    // none does count, and gets the globe in place of a flag.
    const Case cases[] = {
        {"no profile", std::nullopt, "EG", false, {}, egypt + "  Egypt"},
        {"none selected", std::nullopt, nullptr, false, {}, std::nullopt},
        {"profile names it", profile("SA", "Saudi Arabia"), "EG", true, saudi + "  Saudi Arabia", egypt + "  Egypt"},
        {"unknown code", profile("ZZ", "Nowhere"), "EG", true, globe + "  Nowhere", egypt + "  Egypt"},
        {"no code", profile("", "Nowhere"), "EG", true, globe + "  Nowhere", egypt + "  Egypt"},
        {"profile without a country", profile("SA", ""), "EG", false, saudi + "  ", egypt + "  Egypt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The empty form really has no country, unlike a loaded one, which falls back to Egypt.
        SettingsFormState form = c.selected ? withCountry(c.selected) : SettingsFormState{};
        form.companyProfile = c.company;
        EXPECT_EQ(form.countryFromErp(), c.fromErp);
        EXPECT_EQ(form.erpCountryLine(), c.erpLine);
        // This line stays with the selected country even where the ERP names another;
        // countryFromErp tells which of the two applies.
        EXPECT_EQ(form.countryLine(), c.line);
    }
}

TEST(SettingsFormShown, TheCurrencyCardIsTheServersCurrencyWhenItSentOneElseTheCountrys)
{
    SettingsFormState form;
    EXPECT_FALSE(form.currency()) << "no card before a country is selected";
    form = withCountry("SA");
    auto shown = form.currency();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->code, "SAR");
    EXPECT_EQ(shown->name, form.country->currencyName);
    EXPECT_EQ(shown->symbol, form.country->currencySymbol);
    EXPECT_FALSE(shown->fromErp);

    // Saudi Arabia is still selected, but none of its currency is mixed in: with just the server's
    // code set, the name is missing and the symbol is USD, not the riyal's.
    form.serverCurrencyCode = QStringLiteral("USD");
    shown = form.currency();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->code, "USD");
    EXPECT_FALSE(shown->name) << "the server sends no name";
    EXPECT_EQ(shown->symbol, "USD") << "no symbol: the code";
    EXPECT_TRUE(shown->fromErp);
    form.currencySymbol = QStringLiteral("$");
    EXPECT_EQ(form.currency()->symbol, "$");
}

TEST(SettingsFormShown, TheErpsBusinessRowsComeInOrderWithTheOptionalOnesOnlyWhenSet)
{
    SettingsFormState form;
    EXPECT_TRUE(form.companyRows().empty());
    OdooCompanyProfile company = profile("SA", "Saudi Arabia");
    // The phone is not an optional row: left blank it still appears and is marked by blank(),
    // whereas an unset registry number or website has no row.
    company.phone = QStringLiteral("  ");
    form.companyProfile = company;
    // Reduces the rows to their fields, so that one comparison checks presence, number and order.
    const auto fieldsOf = [](const std::vector<SettingsFormState::CompanyRow>& rows) {
        std::vector<Field> fields;
        for (const auto& row : rows) fields.push_back(row.field);
        return fields;
    };
    auto rows = form.companyRows();
    EXPECT_EQ(fieldsOf(rows),
              (std::vector<Field>{Field::name, Field::vat, Field::address, Field::phone, Field::email}));
    EXPECT_EQ(rows[0].value, "Acme");
    EXPECT_EQ(rows[2].value, company.addressLine());
    EXPECT_FALSE(rows[0].blank());
    EXPECT_TRUE(rows[3].blank()) << "blanks only: not set";

    // Each optional row has a fixed place: the registry number comes in at index 2 and moves the
    // address to 3, and the website goes last, at 6.
    company.companyRegistry = QStringLiteral("1010");
    company.website = QStringLiteral("acme.sa");
    form.companyProfile = company;
    rows = form.companyRows();
    EXPECT_EQ(fieldsOf(rows), (std::vector<Field>{Field::name, Field::vat, Field::registry, Field::address,
                                                  Field::phone, Field::email, Field::website}));
    EXPECT_EQ(rows[2].value, "1010");
    EXPECT_EQ(rows[6].value, "acme.sa");
}

TEST(SettingsFormShown, TheZatcaBadgeNeedsAProfileWithZatcaAndTakesItsVatElseTheTypedOne)
{
    // The section and the badge follow different rules, so the chosen country alone brings up the
    // first but not the second.
    SettingsFormState form = withCountry("SA");
    EXPECT_TRUE(form.showZatcaSection());
    EXPECT_FALSE(form.zatcaBadge(QStringLiteral("999"))) << "no profile: the part, no badge";
    OdooCompanyProfile company = profile("SA", "Saudi Arabia");
    form.companyProfile = company;
    EXPECT_FALSE(form.zatcaBadge(QStringLiteral("999"))) << "ZATCA off in the ERP";
    // company is an object apart from the form's profile, so each change to it is assigned again
    // before the next check.
    company.zatcaEnabled = true;
    form.companyProfile = company;
    ASSERT_TRUE(form.zatcaBadge(QStringLiteral("999")));
    EXPECT_EQ(form.zatcaBadge(QStringLiteral("999"))->companyName, "Acme");
    EXPECT_EQ(form.zatcaBadge(QStringLiteral("999"))->vat, "300123");
    // Until here the profile's own number, 300123, won over the typed 999, which is used once the
    // profile has none.
    company.vat.clear();
    form.companyProfile = company;
    EXPECT_EQ(form.zatcaBadge(QStringLiteral("999"))->vat, "999");
}

TEST(SettingsFormShown, TheLinksAndTaxRatesShowAsTheTabPrintsThem)
{
    // A form that was never loaded already holds the built-in links. The fields keep the bare host
    // and mail address, and the URL getters put https or mailto in front.
    SettingsFormState form;
    EXPECT_EQ(form.websiteShown(), "vaxelpos.com");
    EXPECT_EQ(form.websiteUrl(), "https://vaxelpos.com");
    EXPECT_EQ(form.supportEmailUrl(), "mailto:support@vaxelpos.com");
    form.website = QStringLiteral("shop.example");
    form.supportEmail = QStringLiteral("help@shop.example");
    EXPECT_EQ(form.websiteUrl(), "https://shop.example");
    EXPECT_EQ(form.supportEmailShown(), "help@shop.example");

    // The digits match formatRate's: a whole rate has no fraction before the percent sign, and 7.5
    // keeps its own.
    EXPECT_EQ(SettingsFormState::rateText(15), "15%");
    EXPECT_EQ(SettingsFormState::rateText(7.5), "7.5%");
    EXPECT_FALSE(form.taxesFromErp());
    // One entry in saleTaxes is enough for the taxes to count as the ERP's.
    form.saleTaxes.push_back({QStringLiteral("VAT"), 15, true});
    EXPECT_TRUE(form.taxesFromErp());
}
