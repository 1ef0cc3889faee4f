/*
 * Runs the settings form's load and save against a settings service and its preference store, with
 * no widget built. Two table-driven tests go in opposite directions: one stores a setting and
 * reads the field a load makes of it, the other edits a field, saves, and reads the setting back.
 * The rest cover the rules around them: scale values are checked before anything is written, a
 * company profile shields the business keys, and an unreadable setting throws while unreadable
 * taxes do not.
 */
#include "core/settings/countries_data.h"
#include "settings_fixture.h"
#include "ui/settings/settings_form_load.h"

// The settings form without widgets: what a load puts in each field, what a
// save writes from it, and what the save refuses.
namespace {

using P = SettingsFormState::Problem;

class FormState : public SettingsFixture {
protected:
    SettingsFormState loaded() { return SettingsFormLoad::load(settings, backups, store); }
};

}  // namespace

TEST_F(FormState, ALoadFillsEachFieldFromItsSetting)
{
    // One row: `store` prepares the settings and `shown` picks one field of the loaded form as
    // text. A row whose `store` does nothing checks the default.
    struct Case {
        const char* what;
        std::function<void(SettingsService&)> store;
        std::function<QString(const SettingsFormState&)> shown;
        QString expected;
    };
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
        // A row may see only what its own `store` writes; a value left by an earlier row would
        // also hide the defaults that other rows expect.
        for (const QString& key : preferences.keys()) preferences.remove(key);
        c.store(settings);
        EXPECT_EQ(c.shown(loaded()), c.expected);
    }
}

TEST_F(FormState, ASaveWritesEachFieldAsTheFormSays)
{
    // One row: `edit` changes a loaded form and `read` fetches the saved setting as Json, so that
    // one table can hold texts, numbers, flags and lists.
    struct Case {
        const char* what;
        std::function<void(SettingsFormState&)> edit;
        std::function<Json(const SettingsService&)> read;
        Json expected;
    };
    // Turns a plain text getter into a row's `read`. The member pointer is captured by value
    // because the returned function outlives this call.
    const auto text = [](QString (SettingsService::*get)() const) {
        return [get](const SettingsService& s) { return Json((s.*get)().toStdString()); };
    };
    // An emptied prefix field does not read back as an empty list: the service gives 20 and 21,
    // the same pair a load shows by default.
    const auto list = [](const SettingsService& s) {
        Json out = Json::array();
        for (const QString& p : s.getScaleBarcodePrefixes()) out.push_back(p.toStdString());
        return out;
    };
    // Text that is no number is not refused. A rate of "abc" or "7,5" is saved as 0, so a comma is
    // not taken as a decimal point, while the scale fields fall back to their defaults, 5 code
    // digits and a divisor of 1000. Spaces around a number are dropped, but a business name keeps
    // its own.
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
        SettingsFormState form = loaded();
        c.edit(form);
        ASSERT_EQ(form.save(settings), P::none);
        EXPECT_EQ(c.read(settings), c.expected);
    }
    // Rows empty the store only at their start, so it still holds what the last one left. No row
    // edits these two values, yet they are there.
    EXPECT_EQ(preferences.getString("website"), "vaxelpos.com");
    EXPECT_EQ(preferences.getString("supportEmail"), "support@vaxelpos.com");
}

// With a company profile set, the form still takes typed business values and the save reports no
// problem, but it leaves those keys alone.
TEST_F(FormState, WithAnErpCompanyProfileTheBusinessKeysAreNotWritten)
{
    OdooCompanyProfile profile;
    profile.name = QStringLiteral("Head Office Co");
    settings.setServerCompany(profile);
    settings.setBusinessName(QStringLiteral("From the ERP"));
    SettingsFormState form = loaded();
    ASSERT_TRUE(form.hasCompanyProfile());
    form.businessName = QStringLiteral("Typed over");
    form.vatNumber = QStringLiteral("999");
    ASSERT_EQ(form.save(settings), P::none);
    EXPECT_EQ(settings.getBusinessName(), "From the ERP");
    EXPECT_FALSE(preferences.contains("vat_number"));
}

TEST_F(FormState, ScaleValuesOutOfTheirRangeAreRefusedAndNothingIsWritten)
{
    struct Case {
        QString code, weight, divisor;
        P problem;
    };
    // Code and weight digits may make 10 together, as 1 + 9 does, but 6 + 5 = 11 is refused. 11
    // code digits with 1 weight digit break that rule too, yet the problem named is the code
    // digits, because they are checked before the sum.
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
        // A valid change beside the scale values; whether it reaches the store tells if a refused
        // save stopped before writing it.
        form.businessName = QStringLiteral("Changed");
        form.productCodeDigits = c.code;
        form.weightDigits = c.weight;
        form.weightDivisor = c.divisor;
        EXPECT_EQ(form.validate(), c.problem);
        EXPECT_EQ(form.save(settings), c.problem);
        EXPECT_EQ(preferences.contains("business_name"), c.problem == P::none);
    }
}

TEST_F(FormState, TheZatcaPartAndTheRatesAsShown)
{
    SettingsFormState form;
    EXPECT_FALSE(form.showZatcaSection());
    form.country = CountriesData::findByCountryCode("SA");
    EXPECT_TRUE(form.showZatcaSection());
    // The profile's country is SA but the chosen one is EG, so the part stays hidden. The
    // profile's zatca flag does count: set below, it shows the part while EG is still chosen.
    OdooCompanyProfile saudiWithoutZatca;
    saudiWithoutZatca.name = QStringLiteral("Co");
    saudiWithoutZatca.countryCode = QStringLiteral("SA");
    form.companyProfile = saudiWithoutZatca;
    form.country = CountriesData::findByCountryCode("EG");
    EXPECT_FALSE(form.showZatcaSection());  // the rule looks at the chosen country
    form.companyProfile->zatcaEnabled = true;
    EXPECT_TRUE(form.showZatcaSection());

    // formatRate drops an empty fraction, so 15 stays 15, while decimalText keeps at least one
    // digit after the point, as the loaded rate field does with 15.0.
    EXPECT_EQ(SettingsFormState::formatRate(15), "15");
    EXPECT_EQ(SettingsFormState::formatRate(7.5), "7.5");
    EXPECT_EQ(SettingsFormState::decimalText(0), "0.0");
    EXPECT_EQ(SettingsFormState::decimalText(0.1), "0.1");
}

TEST_F(FormState, ALoadThatCannotReadASettingFailsButTheTaxesOnlyGoEmpty)
{
    // The wrong type makes the whole load throw instead of leaving the rate empty. The key is
    // removed again, or the loads below would throw too.
    preferences.setString("tax_rate", "15");  // text where a number belongs
    EXPECT_THROW(loaded(), PosError);
    preferences.remove("tax_rate");
    // The ERP's usable sale taxes, highest rate first; a purchase tax is not one.
    store.writeTable("taxes", {Json{{"id", 1}, {"name", "Reduced"}, {"amount", 5}},
                               Json{{"id", 2}, {"name", "Purchase"}, {"amount", 15}, {"type_tax_use", "purchase"}},
                               Json{{"id", 3}, {"name", "VAT"}, {"amount", 15}, {"price_include", true}}});
    // The first and third rows name no use and count as sale taxes; the second drops out. Stored
    // as 5 then 15, the two come out as 15 then 5.
    const auto taxes = loaded().saleTaxes;
    ASSERT_EQ(taxes.size(), 2u);
    EXPECT_EQ(taxes[0].name, "VAT");
    EXPECT_TRUE(taxes[0].priceInclude);
    EXPECT_EQ(taxes[1].rate, 5.0);
    // A row that cannot be read lists no tax, and the load goes on.
    store.writeTable("taxes", {Json{{"id", "one"}, {"amount", 15}}});
    EXPECT_TRUE(loaded().saleTaxes.empty());
}
