/*
 * Carries the settings screen's values between the stored settings and editable text. load() takes
 * a snapshot and turns numbers into text; validate() and save() parse that text back with the same
 * fallbacks, and save() writes nothing unless validate() finds no problem. The remaining methods
 * derive what the screen shows from the form alone, without reading the settings again. A company
 * profile from the ERP changes several of them and keeps save() from writing the business fields.
 */
#include "core/settings/settings_form_state.h"

#include "core/settings/countries_data.h"
#include "core/settings/settings_service.h"

#include <QLocale>
#include <cmath>

namespace {

// These stand in for text that is empty or no whole number. validate() and save() must use the
// same ones, or a value could be stored that was never checked.
constexpr qint64 kDefaultCodeDigits = 5;
constexpr qint64 kDefaultWeightDigits = 5;
constexpr qint64 kDefaultDivisor = 1000;

}  // namespace

SettingsFormState SettingsFormState::load(const SettingsService& settings)
{
    const SettingsService::AllSettings all = settings.getAllSettings();
    SettingsFormState form;
    form.taxIncluded = settings.getTaxIncluded();
    form.taxEnabled = settings.getTaxEnabled();
    form.barcodeScale = settings.getEnableBarcodeScale();
    const QStringList prefixes = settings.getScaleBarcodePrefixes();
    const qint64 codeDigits = settings.getScaleProductCodeDigits();
    const qint64 weightDigits = settings.getScaleWeightDigits();
    const qint64 divisor = settings.getScaleWeightDivisor();
    form.zatca = settings.getEnableZatca();
    form.serverCurrencyCode = settings.getServerCurrencyCode();
    // The symbol is needed just with a server currency; without one, currency() takes the symbol
    // of the chosen country.
    if (form.serverCurrencyCode) form.currencySymbol = settings.getCurrencySymbol();
    form.companyProfile = settings.getServerCompany();

    form.country = all.country;
    form.businessName = all.businessName;
    form.businessAddress = all.businessAddress;
    form.businessPhone = all.businessPhone;
    form.businessEmail = all.businessEmail;
    form.vatNumber = all.vatNumber;
    form.taxRate = decimalText(all.taxRate);
    form.receiptFooter = all.receiptFooter;
    form.website = QString::fromLatin1(kWebsite);
    form.supportEmail = QString::fromLatin1(kSupportEmail);
    // Joined with a comma and a blank; parsePrefixes() splits at the comma and trims, so an
    // untouched field is saved as it was loaded.
    form.scalePrefixes = prefixes.join(QStringLiteral(", "));
    form.productCodeDigits = QString::number(codeDigits);
    form.weightDigits = QString::number(weightDigits);
    form.weightDivisor = QString::number(divisor);
    form.logoPath = all.companyLogo;
    return form;
}

// Gives the first problem found, in the order of the tests. Unreadable text is no problem in
// itself: "abc" as code digits is tested as 5.
SettingsFormState::Problem SettingsFormState::validate() const
{
    const qint64 code = wholeNumberOr(productCodeDigits, kDefaultCodeDigits);
    const qint64 weight = wholeNumberOr(weightDigits, kDefaultWeightDigits);
    if (code < 1 || code > kMaxScaleDigits) return Problem::productCodeDigits;
    if (weight < 1 || weight > kMaxScaleDigits) return Problem::weightDigits;
    // Comes after the two single limits, so both numbers are already bounded and the sum cannot
    // overflow.
    if (code + weight > kMaxScaleDigits) return Problem::scaleDigitsTogether;
    if (wholeNumberOr(weightDivisor, kDefaultDivisor) < 1) return Problem::weightDivisor;
    return Problem::none;
}

SettingsFormState::Problem SettingsFormState::save(SettingsService& settings) const
{
    // Must stay ahead of the first write, so that a refused form leaves the settings untouched.
    if (const Problem problem = validate(); problem != Problem::none) return problem;
    if (country) settings.setCountry(*country);
    // With an ERP profile the company's details come from there, so the form's own business fields
    // are not written over the stored ones.
    if (!companyProfile) {
        settings.setBusinessName(businessName);
        settings.setBusinessAddress(businessAddress);
        settings.setBusinessPhone(businessPhone);
        settings.setBusinessEmail(businessEmail);
        settings.setVatNumber(vatNumber);
    }
    settings.setSetting(QStringLiteral("website"), website);
    settings.setSetting(QStringLiteral("supportEmail"), supportEmail);
    // validate() does not test the rate: text that is no finite number is stored as 0.
    settings.setTaxRate(decimalOr(taxRate, 0.0));
    settings.setTaxIncluded(taxIncluded);
    settings.setTaxEnabled(taxEnabled);
    settings.setEnableZatca(zatca);
    settings.setEnableBarcodeScale(barcodeScale);
    settings.setScaleBarcodePrefixes(parsePrefixes(scalePrefixes));
    settings.setScaleProductCodeDigits(wholeNumberOr(productCodeDigits, kDefaultCodeDigits));
    settings.setScaleWeightDigits(wholeNumberOr(weightDigits, kDefaultWeightDigits));
    settings.setScaleWeightDivisor(wholeNumberOr(weightDivisor, kDefaultDivisor));
    settings.setReceiptFooter(receiptFooter);
    // Without a path the stored logo is left alone.
    if (logoPath) settings.setCompanyLogo(*logoPath);
    return Problem::none;
}

bool SettingsFormState::showZatcaSection() const
{
    // Either reason is enough: a profile with the flag off still shows the section when the chosen
    // country is SA.
    return (companyProfile && companyProfile->zatcaEnabled) || (country && country->countryCode == QLatin1String("SA"));
}

bool SettingsFormState::countryFromErp() const { return companyProfile && !companyProfile->countryName.isEmpty(); }

// The name is the ERP's own text, while the flag comes from the built-in list; a code not found
// there, or none, gets the globe.
QString SettingsFormState::erpCountryLine() const
{
    if (!companyProfile) return {};
    const auto entry = CountriesData::findByCountryCode(companyProfile->countryCode);
    const QString flag = !companyProfile->countryCode.isEmpty() && entry ? entry->flag : QStringLiteral("🌐");
    return flag + QStringLiteral("  ") + companyProfile->countryName;
}

std::optional<QString> SettingsFormState::countryLine() const
{
    if (!country) return std::nullopt;
    return country->flag + QStringLiteral("  ") + country->countryName;
}

// The last member tells whether the currency came from the server. A country is required even
// then, so no country means no currency.
std::optional<SettingsFormState::Currency> SettingsFormState::currency() const
{
    if (!country) return std::nullopt;
    if (!serverCurrencyCode)
        return Currency{country->currencyCode, country->currencyName, country->currencySymbol, false};
    // The server's currency has no name here, and its code serves as the symbol when none was
    // loaded: code "USD" without a symbol shows "USD".
    return Currency{*serverCurrencyCode, std::nullopt, currencySymbol.value_or(*serverCurrencyCode), true};
}

QString SettingsFormState::rateText(double rate) { return formatRate(rate) + QStringLiteral("%"); }

// Rows come in a fixed order. Name, VAT, address, phone and email appear even when empty; registry
// and website just when filled, so there are five to seven rows.
std::vector<SettingsFormState::CompanyRow> SettingsFormState::companyRows() const
{
    if (!companyProfile) return {};
    const OdooCompanyProfile& profile = *companyProfile;
    std::vector<CompanyRow> rows{{CompanyField::name, profile.name}, {CompanyField::vat, profile.vat}};
    if (!profile.companyRegistry.isEmpty()) rows.push_back({CompanyField::registry, profile.companyRegistry});
    rows.push_back({CompanyField::address, profile.addressLine()});
    rows.push_back({CompanyField::phone, profile.phone});
    rows.push_back({CompanyField::email, profile.email});
    if (!profile.website.isEmpty()) rows.push_back({CompanyField::website, profile.website});
    return rows;
}

std::optional<SettingsFormState::ZatcaBadge> SettingsFormState::zatcaBadge(const QString& typedVat) const
{
    if (!companyProfile || !companyProfile->zatcaEnabled) return std::nullopt;
    // The ERP's VAT number goes first; the one typed in the form fills in when the ERP has none.
    return ZatcaBadge{companyProfile->name, companyProfile->vat.isEmpty() ? typedVat : companyProfile->vat};
}

QString SettingsFormState::websiteShown() const { return website.isEmpty() ? QString::fromLatin1(kWebsite) : website; }

QString SettingsFormState::supportEmailShown() const
{
    return supportEmail.isEmpty() ? QString::fromLatin1(kSupportEmail) : supportEmail;
}

QStringList SettingsFormState::parsePrefixes(const QString& text)
{
    QStringList prefixes;
    for (const QString& piece : text.split(QLatin1Char(','))) {
        const QString trimmed = piece.trimmed();
        // Skips the empty pieces of doubled or trailing commas: "20, ,22," gives 20 and 22.
        if (!trimmed.isEmpty()) prefixes << trimmed;
    }
    // An empty field, or one of just commas and blanks, means these two prefixes, so the result is
    // never an empty list.
    if (prefixes.isEmpty()) return {QStringLiteral("20"), QStringLiteral("21")};
    return prefixes;
}

// Blanks around the number are allowed, but "5.0" or a number too large for 64 bits gives the
// fallback. Negative numbers and 0 are passed on, so the caller must test the range.
qint64 SettingsFormState::wholeNumberOr(const QString& text, qint64 fallback)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    return ok ? value : fallback;
}

double SettingsFormState::decimalOr(const QString& text, double fallback)
{
    bool ok = false;
    // C form only: no group separators, so "7,5" is not a number.
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : fallback;
}

// Keeps a decimal point in finite values: 15 becomes "15.0" and 7.5 stays "7.5". decimalOr() reads
// both back to the same number.
QString SettingsFormState::decimalText(double value)
{
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

// The shortest digits that give the same double again, with no ".0" added: 15 gives "15", which
// rateText() shows as "15%".
QString SettingsFormState::formatRate(double rate)
{
    return QString::number(rate, 'f', QLocale::FloatingPointShortest);
}
