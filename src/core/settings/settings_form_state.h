#pragma once

#include "core/settings/country_currency.h"
#include "core/settings/odoo_company_profile.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class SettingsService;

// One usable sale tax of the ERP, as the settings screen lists it.
struct ErpSaleTax {
    QString name;     // empty when the record has none
    double rate = 0;  // a percentage
    bool priceInclude = false;
};

// What the settings screen's General tab edits and the Backup tab's two
// settings, between the load and the save: the thirteen text fields as
// typed, the choices, and what the ERP sent; and what the tab shows of them
// (which parts, the lines of the currency card, the ERP's company details).
// No widgets: the screen shows a form and reads it back.
//
// Threads: the UI thread (it reads and writes the settings on the calling
// thread; every call is quick).
struct SettingsFormState {
    // A value the save refuses, with nothing written.
    enum class Problem { none, productCodeDigits, weightDigits, scaleDigitsTogether, weightDivisor };

    // A scale barcode has 13 digits: the two of the prefix, the product code,
    // the weight, and the check digit.
    static constexpr qint64 kMaxScaleDigits = 10;
    static constexpr const char* kWebsite = "vaxelpos.com";
    static constexpr const char* kSupportEmail = "support@vaxelpos.com";

    QString businessName;
    QString businessAddress;
    QString businessPhone;
    QString businessEmail;
    QString vatNumber;
    QString taxRate;
    QString receiptFooter;
    QString website;
    QString supportEmail;
    QString scalePrefixes;
    QString productCodeDigits;
    QString weightDigits;
    QString weightDivisor;
    std::optional<QString> logoPath;
    std::optional<CountryCurrency> country;
    std::optional<QString> serverCurrencyCode;
    // Shown beside the server currency code; only loaded when there is one.
    std::optional<QString> currencySymbol;
    std::optional<OdooCompanyProfile> companyProfile;
    // The usable sale taxes of the ERP (table taxes), highest rate first.
    std::vector<ErpSaleTax> saleTaxes;
    bool taxIncluded = true;
    // Loaded and written back unchanged; no control shows it.
    bool taxEnabled = false;
    bool barcodeScale = false;
    bool zatca = false;
    bool autoBackup = true;
    qint64 backupsToKeep = 10;

    // Every value the settings hold; the backup settings and the ERP's taxes
    // stay as they are. Throws when a setting cannot be read.
    static SettingsFormState load(const SettingsService& settings);

    // The first value the save refuses: a digit count below 1 or above
    // kMaxScaleDigits, the two together above it, a weight divisor below 1.
    // Texts that are not whole numbers are not refused: they save the
    // defaults.
    Problem validate() const;
    // Checks (nothing is written on a problem: returns it), then writes every
    // value in the fixed order; a failing write throws, and what was written
    // before it stays written.
    Problem save(SettingsService& settings) const;

    // The ERP company profile's business details replace the local ones.
    bool hasCompanyProfile() const { return companyProfile.has_value(); }
    // The ZATCA part of the tax section: a profile with ZATCA enabled, or Saudi
    // Arabia as the selected country.
    bool showZatcaSection() const;

    // The ERP's company profile names the country: it shows locked, with no
    // selector.
    bool countryFromErp() const;
    // The flag and name of the ERP's country; the globe when its code is
    // unknown or empty.
    QString erpCountryLine() const;
    // The flag and name of the selected country; none before one is chosen.
    std::optional<QString> countryLine() const;

    // The currency card, shown once a country is selected: the server's
    // currency when it sent one (no name; the symbol falls back to the
    // code), else the country's.
    struct Currency {
        QString code;
        std::optional<QString> name;
        QString symbol;
        bool fromErp = false;
    };
    std::optional<Currency> currency() const;

    // The ERP's taxes replace the default rate and its switch.
    bool taxesFromErp() const { return !saleTaxes.empty(); }
    // A tax rate as its row shows it: "15%".
    static QString rateText(double rate);

    // One read-only row of the ERP's business details, in the order shown;
    // the commercial registration and the website only when the ERP has them.
    enum class CompanyField { name, vat, registry, address, phone, email, website };
    struct CompanyRow {
        CompanyField field;
        QString value;
        // Blank: the row says it is not set in the ERP.
        bool blank() const { return value.trimmed().isEmpty(); }
    };
    std::vector<CompanyRow> companyRows() const;

    // The ZATCA badge of a profile with ZATCA enabled: the company's name
    // and its VAT number, or the one typed when the profile has none.
    struct ZatcaBadge {
        QString companyName;
        QString vat;
    };
    std::optional<ZatcaBadge> zatcaBadge(const QString& typedVat) const;

    // The support links as shown and as opened; the built-in ones when empty.
    QString websiteShown() const;
    QString supportEmailShown() const;
    QString websiteUrl() const { return QStringLiteral("https://") + websiteShown(); }
    QString supportEmailUrl() const { return QStringLiteral("mailto:") + supportEmailShown(); }

    // The prefixes as typed, split at commas and trimmed, empty ones dropped;
    // "20", "21" when none is left.
    static QStringList parsePrefixes(const QString& text);
    // The text read as a whole number (blanks around it allowed), else fallback.
    static qint64 wholeNumberOr(const QString& text, qint64 fallback);
    // The text read as a finite decimal number with a point, else fallback.
    static double decimalOr(const QString& text, double fallback);
    // A stored decimal number as the tax rate field shows it: 15 as "15.0".
    static QString decimalText(double value);
    // A tax rate: 15 as "15", 7.5 as "7.5".
    static QString formatRate(double rate);
};
