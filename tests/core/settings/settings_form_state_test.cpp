#include "core/settings/settings_form_state.h"
#include "core/settings/countries_data.h"

#include <gtest/gtest.h>

// What the General tab shows of a form, without widgets: the country and
// currency lines, the ERP's company rows, the ZATCA badge, the support links.
namespace {

using Field = SettingsFormState::CompanyField;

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

SettingsFormState withCountry(const char* code)
{
    SettingsFormState form;
    form.country = CountriesData::findByCountryCode(QString::fromLatin1(code));
    return form;
}

}  // namespace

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
        SettingsFormState form = c.selected ? withCountry(c.selected) : SettingsFormState{};
        form.companyProfile = c.company;
        EXPECT_EQ(form.countryFromErp(), c.fromErp);
        EXPECT_EQ(form.erpCountryLine(), c.erpLine);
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
    company.phone = QStringLiteral("  ");
    form.companyProfile = company;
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
    SettingsFormState form = withCountry("SA");
    EXPECT_TRUE(form.showZatcaSection());
    EXPECT_FALSE(form.zatcaBadge(QStringLiteral("999"))) << "no profile: the part, no badge";
    OdooCompanyProfile company = profile("SA", "Saudi Arabia");
    form.companyProfile = company;
    EXPECT_FALSE(form.zatcaBadge(QStringLiteral("999"))) << "ZATCA off in the ERP";
    company.zatcaEnabled = true;
    form.companyProfile = company;
    ASSERT_TRUE(form.zatcaBadge(QStringLiteral("999")));
    EXPECT_EQ(form.zatcaBadge(QStringLiteral("999"))->companyName, "Acme");
    EXPECT_EQ(form.zatcaBadge(QStringLiteral("999"))->vat, "300123");
    company.vat.clear();
    form.companyProfile = company;
    EXPECT_EQ(form.zatcaBadge(QStringLiteral("999"))->vat, "999");
}

TEST(SettingsFormShown, TheLinksAndTaxRatesShowAsTheTabPrintsThem)
{
    SettingsFormState form;
    EXPECT_EQ(form.websiteShown(), "vaxelpos.com");
    EXPECT_EQ(form.websiteUrl(), "https://vaxelpos.com");
    EXPECT_EQ(form.supportEmailUrl(), "mailto:support@vaxelpos.com");
    form.website = QStringLiteral("shop.example");
    form.supportEmail = QStringLiteral("help@shop.example");
    EXPECT_EQ(form.websiteUrl(), "https://shop.example");
    EXPECT_EQ(form.supportEmailShown(), "help@shop.example");

    EXPECT_EQ(SettingsFormState::rateText(15), "15%");
    EXPECT_EQ(SettingsFormState::rateText(7.5), "7.5%");
    EXPECT_FALSE(form.taxesFromErp());
    form.saleTaxes.push_back({QStringLiteral("VAT"), 15, true});
    EXPECT_TRUE(form.taxesFromErp());
}
