#pragma once

#include "core/settings/country_currency.h"
#include "core/settings/odoo_company_profile.h"

#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class PreferencesStore;

// The one typed gateway to the till's own settings. Every setting lives under
// one key of the preferences store; each getter reads the store (no copies are
// kept, so a value written by any caller is seen by the next read of every
// other) and gives its fixed default only when the key is absent, without
// writing it. Setters store what they are given and throw PosError when the
// value does not reach the disk.
//
// A key holding another kind than its getter reads makes the getter throw a
// type error (PosError); the stored value is left alone.
//
// The sign-in token and the branch server's device token are secrets: the
// preferences store keeps them in the secure store, behind the same getters and
// setters.
//
// Threads: every operation may be called from any thread (the preferences
// store serialises them).
class SettingsService {
public:
    // The three minute values of the clock-ring device.
    struct ClockMinutes {
        qint64 green = 1;
        qint64 blue = 0;
        qint64 red = 0;
        bool operator==(const ClockMinutes&) const = default;
    };

    // The company and receipt settings that printed documents and the dashboard
    // use, in this order.
    struct AllSettings {
        CountryCurrency country;
        QString businessName;
        QString businessAddress;
        QString businessPhone;
        QString businessEmail;
        QString vatNumber;
        std::optional<QString> companyLogo;
        double taxRate = 0.0;
        QString receiptFooter;
        bool enableZatca = false;
        bool operator==(const AllSettings&) const = default;
    };

    // Works on store, which loads itself on its first use.
    explicit SettingsService(PreferencesStore& store);

    SettingsService(const SettingsService&) = delete;
    SettingsService& operator=(const SettingsService&) = delete;

    // The graph's (see SharedInstance), for the registrations of the areas.
    static SettingsService& instance();

    // Company and receipt.
    QString getBusinessName() const;
    void setBusinessName(const QString& value);
    QString getBusinessAddress() const;
    void setBusinessAddress(const QString& value);
    QString getBusinessPhone() const;
    void setBusinessPhone(const QString& value);
    QString getBusinessEmail() const;
    void setBusinessEmail(const QString& value);
    QString getVatNumber() const;
    void setVatNumber(const QString& value);
    std::optional<QString> getCompanyLogo() const;
    void setCompanyLogo(const QString& path);
    QString getReceiptFooter() const;
    void setReceiptFooter(const QString& value);
    // The ERP company profile; none when absent, unreadable or nameless.
    std::optional<OdooCompanyProfile> getServerCompany() const;
    void setServerCompany(const OdooCompanyProfile& profile);

    // Country and currency.
    // The stored country's entry (exact code match), else the first country.
    CountryCurrency getSelectedCountry() const;
    // Writes the country code, its currency code and its currency symbol.
    void setCountry(const CountryCurrency& country);
    // The ERP symbol or code when stored and not empty, else the selected
    // country's.
    QString getCurrencySymbol() const;
    QString getCurrencyCode() const;
    std::optional<QString> getServerCurrencyCode() const;
    QString getCurrencyPosition() const;
    qint64 getCurrencyDecimals() const;
    void setServerCurrency(const QString& code, const QString& symbol, const QString& position, qint64 decimals);
    // Calls `listener` after every write of the country or of the server's
    // currency, on the writer's thread, until forgotten by the id it gives
    // (once forgotten it is never called again).
    // Listening changes no setting, so a reader holding the settings
    // read-only may listen.
    int listenToCurrency(std::function<void()> listener) const;
    void forgetCurrencyListener(int id) const;

    // Tax.
    double getTaxRate() const;
    void setTaxRate(double value);
    bool getTaxEnabled() const;
    void setTaxEnabled(bool value);
    bool getTaxIncluded() const;
    void setTaxIncluded(bool value);
    bool getEnableZatca() const;
    void setEnableZatca(bool value);

    // Weighed-barcode scale.
    bool getEnableBarcodeScale() const;
    void setEnableBarcodeScale(bool value);
    QStringList getScaleBarcodePrefixes() const;
    void setScaleBarcodePrefixes(const QStringList& prefixes);
    qint64 getScaleProductCodeDigits() const;
    void setScaleProductCodeDigits(qint64 value);
    qint64 getScaleWeightDigits() const;
    void setScaleWeightDigits(qint64 value);
    qint64 getScaleWeightDivisor() const;
    void setScaleWeightDivisor(qint64 value);

    // Receipt and label printing.
    bool getReceiptRtl() const;
    void setReceiptRtl(bool value);
    // The receipt printer settings' type ("receipt" or "standard"), which
    // also decides whether shift reports print on the roll printer.
    QString getPrinterType() const;
    void setPrinterType(const QString& value);
    // The label printing settings' type ("standard" or "thermal"), under a key
    // of its own (label_printer_type, default "standard"): with one shared key
    // saving either settings page changed the other's choice.
    QString getLabelPrinterType() const;
    void setLabelPrinterType(const QString& value);
    // Once, at start-up: a till that has no label printer type yet takes the
    // value of the formerly shared printer_type ("standard" when that was
    // never set), so that both pages start from the choice stored before.
    // A label printer type already stored is kept. Returns whether it wrote.
    bool separateLabelPrinterType();
    QString getPrinterSource() const;
    void setPrinterSource(const QString& value);
    QString getDefaultPrintMethod() const;
    void setDefaultPrintMethod(const QString& value);
    std::optional<QString> getDefaultPrinterId() const;
    // None removes the key.
    void setDefaultPrinterId(const std::optional<QString>& id);
    QString getBarcodeFormat() const;
    void setBarcodeFormat(const QString& value);
    double getBarcodeHeightPercent() const;
    void setBarcodeHeightPercent(double value);
    QString getLabelSize() const;
    void setLabelSize(const QString& value);
    bool getShowProductName() const;
    void setShowProductName(bool value);
    bool getShowCompanyName() const;
    void setShowCompanyName(bool value);
    bool getShowCompanyPhone() const;
    void setShowCompanyPhone(bool value);
    bool getShowBarcodeNumber() const;
    void setShowBarcodeNumber(bool value);
    bool getShowReceiptAfterPayment() const;

    // Branch server, cloud and appearance.
    bool getBranchServerEnabled() const;
    void setBranchServerEnabled(bool value);
    qint64 getBranchServerPort() const;
    void setBranchServerPort(qint64 value);
    std::optional<QString> getStoreServerUrl() const;
    void setStoreServerUrl(const QString& url);
    std::optional<QString> getStoreServerDeviceToken() const;
    void setStoreServerDeviceToken(const QString& token);
    std::optional<qint64> getBranchPosConfigId() const;
    void setBranchPosConfigId(qint64 id);
    std::optional<QString> getAuthToken() const;
    void setAuthToken(const QString& token);
    void clearAuthToken();
    bool getDarkMode() const;
    void setDarkMode(bool value);

    // Users: the built-in passwords of the default administrator and of the
    // three test users (secrets, kept in the secure store), and the default
    // administrator's e-mail. Changed through setSetting.
    QString getDefaultAdminPassword() const;
    QString getDefaultAdminEmail() const;
    QString getCashierTestPassword() const;
    QString getManagerTestPassword() const;
    QString getInventoryTestPassword() const;

    // Clock-ring device.
    bool getEnableClockDevice() const;
    void setEnableClockDevice(bool value);
    bool getEnableClockTimeProduct() const;
    void setEnableClockTimeProduct(bool value);
    qint64 getClockWarningMinutes() const;
    void setClockWarningMinutes(qint64 value);
    ClockMinutes getClockMinutes() const;
    void setClockMinutes(qint64 green, qint64 blue, qint64 red);

    // Stores a text under any key.
    void setSetting(const QString& key, const QString& value);

    // Each value from its getter, one after another in the struct's order.
    AllSettings getAllSettings() const;

private:
    QString text(const char* key, const QString& fallback) const;
    std::optional<QString> optionalText(const char* key) const;
    bool flag(const char* key, bool fallback) const;
    qint64 integer(const char* key, qint64 fallback) const;
    double number(const char* key, double fallback) const;

    void currencyChanged() const;

    PreferencesStore& store_;
    // Recursive: a listener may write the settings it listens to.
    mutable QRecursiveMutex listenersMutex_;
    mutable std::vector<std::pair<int, std::function<void()>>> currencyListeners_;
    mutable int lastListenerId_ = 0;
};
