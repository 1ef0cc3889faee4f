/*
 * Maps each setting of the till to one named key of the preferences store, with its kind and
 * default fixed in the getter. Getters go through a few small typed readers that turn an absent
 * key into the default, while setters hand the value to the store unchecked, so ranges are the
 * caller's concern. Currency is worked out in layers: what the server sent comes first, then the
 * entry of the selected country. The country and server currency setters write their keys first
 * and then call the registered listeners, which share one recursive lock with registration and
 * removal. Writing a currency key through setSetting skips that call, and since it stores text, it
 * suits only keys whose getter reads text.
 */
#include "core/settings/settings_service.h"

#include "core/common/preferences_store.h"
#include "core/common/shared_instance.h"
#include "core/settings/countries_data.h"

namespace {

// Turns a literal key name into the QString the store takes. A getter and its setter are tied
// together only by spelling the same name: a typo in one compiles, and the getter then keeps
// giving its default.
QString key(const char* name) { return QString::fromLatin1(name); }

}  // namespace

// Keeps a reference, not a copy, so the store must outlive this service.
SettingsService::SettingsService(PreferencesStore& store) : store_(store) {}

SettingsService& SettingsService::instance() { return SharedInstance<SettingsService>::get(); }

// Only an absent key gives the fallback. A stored empty text is a value: a business name saved
// blank reads back blank, not as the built-in name.
QString SettingsService::text(const char* name, const QString& fallback) const
{
    return store_.getString(key(name)).value_or(fallback);
}

// For settings without a sensible default: the caller can tell a key never written (none) from one
// holding an empty text.
std::optional<QString> SettingsService::optionalText(const char* name) const { return store_.getString(key(name)); }

// A stored false wins over a fallback of true, because value_or tests whether a value is there,
// not what it is.
bool SettingsService::flag(const char* name, bool fallback) const
{
    return store_.getBool(key(name)).value_or(fallback);
}

// No range check takes place: a stored 0 or negative number comes back as it is, and only a
// missing key gives the fallback.
qint64 SettingsService::integer(const char* name, qint64 fallback) const
{
    return store_.getInt(key(name)).value_or(fallback);
}

double SettingsService::number(const char* name, double fallback) const
{
    return store_.getDouble(key(name)).value_or(fallback);
}

// ---- Company and receipt ------------------------------------------------------

QString SettingsService::getBusinessName() const { return text("business_name", QStringLiteral("Vaxel POS")); }
void SettingsService::setBusinessName(const QString& value) { store_.setString(key("business_name"), value); }
QString SettingsService::getBusinessAddress() const { return text("business_address", QString()); }
void SettingsService::setBusinessAddress(const QString& value) { store_.setString(key("business_address"), value); }
QString SettingsService::getBusinessPhone() const { return text("business_phone", QString()); }
void SettingsService::setBusinessPhone(const QString& value) { store_.setString(key("business_phone"), value); }
QString SettingsService::getBusinessEmail() const { return text("business_email", QString()); }
void SettingsService::setBusinessEmail(const QString& value) { store_.setString(key("business_email"), value); }
QString SettingsService::getVatNumber() const { return text("vat_number", QString()); }
void SettingsService::setVatNumber(const QString& value) { store_.setString(key("vat_number"), value); }
// Has no default, so callers must handle a till without a logo as well as a path that is stored
// but empty.
std::optional<QString> SettingsService::getCompanyLogo() const { return optionalText("company_logo"); }
void SettingsService::setCompanyLogo(const QString& path) { store_.setString(key("company_logo"), path); }

QString SettingsService::getReceiptFooter() const
{
    return text("receipt_footer", QStringLiteral("Thank you for your business!"));
}
void SettingsService::setReceiptFooter(const QString& value) { store_.setString(key("receipt_footer"), value); }

std::optional<OdooCompanyProfile> SettingsService::getServerCompany() const
{
    // The profile is kept as one encoded text under a single key, so a new one replaces the old in
    // a single write and its fields cannot come from two different profiles. The absent case is
    // passed on to decode as none.
    return OdooCompanyProfile::decode(optionalText("server_company_profile"));
}
void SettingsService::setServerCompany(const OdooCompanyProfile& profile)
{
    store_.setString(key("server_company_profile"), profile.encode());
}

// ---- Country and currency -------------------------------------------------------

CountryCurrency SettingsService::getSelectedCountry() const
{
    // Two cases end at the default country: no code stored, and a stored code the countries list
    // does not know. The unknown code is not overwritten, so it works again if the list gains that
    // country.
    if (const auto code = optionalText("selected_country_code")) {
        if (auto country = CountriesData::findByCountryCode(*code)) return *country;
    }
    return CountriesData::defaultCountry();
}

void SettingsService::setCountry(const CountryCurrency& country)
{
    // These are separate writes, and one that throws skips the rest and the notification, leaving
    // the earlier keys changed. The listeners come last so that what they read back is the new
    // country.
    store_.setString(key("selected_country_code"), country.countryCode);
    store_.setString(key("selected_currency_code"), country.currencyCode);
    store_.setString(key("selected_currency_symbol"), country.currencySymbol);
    currencyChanged();
}

QString SettingsService::getCurrencySymbol() const
{
    // Symbol and code fall back independently of each other. If the server sent the code "SAR"
    // with an empty symbol, getCurrencyCode gives "SAR" while this gives the symbol of the
    // selected country.
    const auto server = optionalText("server_currency_symbol");
    if (server && !server->isEmpty()) return *server;
    // Taken from the country's entry in the list, looked up afresh on each call, so it follows a
    // change of country at once.
    return getSelectedCountry().currencySymbol;
}

QString SettingsService::getCurrencyCode() const
{
    const auto server = optionalText("server_currency_code");
    if (server && !server->isEmpty()) return *server;
    return getSelectedCountry().currencyCode;
}

std::optional<QString> SettingsService::getServerCurrencyCode() const { return optionalText("server_currency_code"); }
// Position and decimals have no layer for the country: they come from the server's keys or the
// fixed defaults, "before" and 2, whichever country is selected.
QString SettingsService::getCurrencyPosition() const
{
    return text("server_currency_position", QStringLiteral("before"));
}
qint64 SettingsService::getCurrencyDecimals() const { return integer("server_currency_decimals", 2); }

void SettingsService::setServerCurrency(const QString& code, const QString& symbol, const QString& position,
                                        qint64 decimals)
{
    // All four values are written before the single notification, so a listener never sees the new
    // code beside the old symbol. A write that throws leaves the earlier ones stored and nobody
    // notified.
    store_.setString(key("server_currency_code"), code);
    store_.setString(key("server_currency_symbol"), symbol);
    store_.setString(key("server_currency_position"), position);
    store_.setInt(key("server_currency_decimals"), decimals);
    currencyChanged();
}

int SettingsService::listenToCurrency(std::function<void()> listener) const
{
    QMutexLocker lock(&listenersMutex_);
    // The counter rises before it is used, so the first id is 1, and the id of a forgotten
    // listener is not handed out again.
    currencyListeners_.emplace_back(++lastListenerId_, std::move(listener));
    return lastListenerId_;
}

// An unknown or already forgotten id removes nothing. Called from another thread during a
// notification, this waits until that round is over, so a listener must not itself wait for a
// thread that is forgetting one.
void SettingsService::forgetCurrencyListener(int id) const
{
    QMutexLocker lock(&listenersMutex_);
    std::erase_if(currencyListeners_, [id](const auto& entry) { return entry.first == id; });
}

void SettingsService::currencyChanged() const
{
    // Under the lock, so that a listener being forgotten is not called once
    // forgetCurrencyListener has returned (its owner may be gone then).
    QMutexLocker lock(&listenersMutex_);
    // The loop runs over a copy because a listener may register or forget listeners while it is
    // called; the lock is recursive and lets it through, and changing the vector being walked
    // would invalidate the iteration. A listener added during a round is first called at the next
    // change.
    const auto listeners = currencyListeners_;
    // A listener that writes the currency starts a nested round from here, so it must stop writing
    // at some point or the calls never end. An exception from a listener skips those after it and
    // leaves through the setter, whose values are already stored.
    for (const auto& entry : listeners) entry.second();
}

// ---- Tax -------------------------------------------------------------------------

double SettingsService::getTaxRate() const { return number("tax_rate", 0.0); }
void SettingsService::setTaxRate(double value) { store_.setDouble(key("tax_rate"), value); }
bool SettingsService::getTaxEnabled() const { return flag("tax_enabled", false); }
void SettingsService::setTaxEnabled(bool value) { store_.setBool(key("tax_enabled"), value); }
// The one tax switch that starts on: a till with no tax settings stored reads rate 0, tax not
// enabled, tax included and ZATCA off.
bool SettingsService::getTaxIncluded() const { return flag("tax_included", true); }
void SettingsService::setTaxIncluded(bool value) { store_.setBool(key("tax_included"), value); }
bool SettingsService::getEnableZatca() const { return flag("enable_zatca", false); }
void SettingsService::setEnableZatca(bool value) { store_.setBool(key("enable_zatca"), value); }

// ---- Weighed-barcode scale ---------------------------------------------------------

bool SettingsService::getEnableBarcodeScale() const { return flag("enable_barcode_scale", false); }
void SettingsService::setEnableBarcodeScale(bool value) { store_.setBool(key("enable_barcode_scale"), value); }

QStringList SettingsService::getScaleBarcodePrefixes() const
{
    // The two default prefixes stand in for a missing key only; a list stored empty comes back
    // empty.
    return store_.getStringList(key("scale_barcode_prefixes")).value_or(QStringList{"20", "21"});
}
void SettingsService::setScaleBarcodePrefixes(const QStringList& prefixes)
{
    store_.setStringList(key("scale_barcode_prefixes"), prefixes);
}

// The default digit counts fill a 13-digit barcode exactly: 2 for the prefix, 5 for the product
// code, 5 for the weight and 1 check digit. The limits are checked by SettingsFormState, not by
// these setters, so any other caller must keep the two counts within 10 together.
qint64 SettingsService::getScaleProductCodeDigits() const { return integer("scale_product_code_digits", 5); }
void SettingsService::setScaleProductCodeDigits(qint64 value)
{
    store_.setInt(key("scale_product_code_digits"), value);
}
qint64 SettingsService::getScaleWeightDigits() const { return integer("scale_weight_digits", 5); }
void SettingsService::setScaleWeightDigits(qint64 value) { store_.setInt(key("scale_weight_digits"), value); }
// SettingsFormState refuses a divisor below 1 before saving; this pair stores and returns whatever
// number it is given.
qint64 SettingsService::getScaleWeightDivisor() const { return integer("scale_weight_divisor", 1000); }
void SettingsService::setScaleWeightDivisor(qint64 value) { store_.setInt(key("scale_weight_divisor"), value); }

// ---- Receipt and label printing ------------------------------------------------------

bool SettingsService::getReceiptRtl() const { return flag("is_receipt_rtl", false); }
void SettingsService::setReceiptRtl(bool value) { store_.setBool(key("is_receipt_rtl"), value); }
QString SettingsService::getPrinterType() const { return text("printer_type", QStringLiteral("standard")); }
void SettingsService::setPrinterType(const QString& value) { store_.setString(key("printer_type"), value); }
QString SettingsService::getLabelPrinterType() const { return text("label_printer_type", QStringLiteral("standard")); }
void SettingsService::setLabelPrinterType(const QString& value) { store_.setString(key("label_printer_type"), value); }

bool SettingsService::separateLabelPrinterType()
{
    // Asks the store directly, since getLabelPrinterType gives "standard" both for a stored
    // "standard" and for a missing key. The write below creates the key, so later starts stop
    // here.
    if (store_.contains(key("label_printer_type"))) return false;
    // Reading through the getter means a till with no printer type still gets "standard" written.
    // From then on a change of the receipt printer type no longer reaches the labels.
    setLabelPrinterType(getPrinterType());
    return true;
}
QString SettingsService::getPrinterSource() const { return text("printer_source", QStringLiteral("os")); }
void SettingsService::setPrinterSource(const QString& value) { store_.setString(key("printer_source"), value); }
QString SettingsService::getDefaultPrintMethod() const { return text("default_print_method", QStringLiteral("pdf")); }
void SettingsService::setDefaultPrintMethod(const QString& value)
{
    store_.setString(key("default_print_method"), value);
}
std::optional<QString> SettingsService::getDefaultPrinterId() const { return optionalText("default_printer_id"); }

void SettingsService::setDefaultPrinterId(const std::optional<QString>& id)
{
    if (id) {
        store_.setString(key("default_printer_id"), *id);
    } else {
        // Removing the key is what makes getDefaultPrinterId give none; an empty text stored
        // instead would come back as a chosen printer with an empty id.
        store_.remove(key("default_printer_id"));
    }
}

QString SettingsService::getBarcodeFormat() const { return text("barcode_format", QStringLiteral("CODE128")); }
void SettingsService::setBarcodeFormat(const QString& value) { store_.setString(key("barcode_format"), value); }
double SettingsService::getBarcodeHeightPercent() const { return number("barcode_height_percent", 40.0); }
void SettingsService::setBarcodeHeightPercent(double value) { store_.setDouble(key("barcode_height_percent"), value); }
QString SettingsService::getLabelSize() const { return text("label_size", QStringLiteral("25x50")); }
void SettingsService::setLabelSize(const QString& value) { store_.setString(key("label_size"), value); }
bool SettingsService::getShowProductName() const { return flag("show_product_name", true); }
void SettingsService::setShowProductName(bool value) { store_.setBool(key("show_product_name"), value); }
bool SettingsService::getShowCompanyName() const { return flag("show_company_name", true); }
void SettingsService::setShowCompanyName(bool value) { store_.setBool(key("show_company_name"), value); }
bool SettingsService::getShowCompanyPhone() const { return flag("show_company_phone", false); }
void SettingsService::setShowCompanyPhone(bool value) { store_.setBool(key("show_company_phone"), value); }
bool SettingsService::getShowBarcodeNumber() const { return flag("show_barcode_number", true); }
void SettingsService::setShowBarcodeNumber(bool value) { store_.setBool(key("show_barcode_number"), value); }
bool SettingsService::getShowReceiptAfterPayment() const { return flag("show_receipt_after_payment", false); }

// ---- Branch server, cloud and appearance -------------------------------------------------

bool SettingsService::getBranchServerEnabled() const { return flag("branch_server_enabled", false); }
void SettingsService::setBranchServerEnabled(bool value) { store_.setBool(key("branch_server_enabled"), value); }
// Held as a 64-bit integer and not checked against the range of port numbers, so that check
// belongs to whoever sets or opens the port.
qint64 SettingsService::getBranchServerPort() const { return integer("branch_server_port", 8080); }
void SettingsService::setBranchServerPort(qint64 value) { store_.setInt(key("branch_server_port"), value); }
std::optional<QString> SettingsService::getStoreServerUrl() const { return optionalText("store_server_url"); }
void SettingsService::setStoreServerUrl(const QString& url) { store_.setString(key("store_server_url"), url); }

std::optional<QString> SettingsService::getStoreServerDeviceToken() const
{
    return optionalText("store_server_device_token");
}
void SettingsService::setStoreServerDeviceToken(const QString& token)
{
    store_.setString(key("store_server_device_token"), token);
}

std::optional<qint64> SettingsService::getBranchPosConfigId() const
{
    // Reads the store directly because integer() demands a fallback, and no made-up id could stand
    // for "not configured".
    return store_.getInt(key("branch_pos_config_id"));
}
void SettingsService::setBranchPosConfigId(qint64 id) { store_.setInt(key("branch_pos_config_id"), id); }

std::optional<QString> SettingsService::getAuthToken() const { return optionalText("auth_token"); }
void SettingsService::setAuthToken(const QString& token) { store_.setString(key("auth_token"), token); }
// Removes the key instead of storing an empty text, so getAuthToken gives none afterwards.
void SettingsService::clearAuthToken() { store_.remove(key("auth_token")); }

bool SettingsService::getDarkMode() const { return flag("is_dark_mode", false); }
void SettingsService::setDarkMode(bool value) { store_.setBool(key("is_dark_mode"), value); }

// ---- Users ------------------------------------------------------------------------

QString SettingsService::getDefaultAdminPassword() const
{
    // The built-in text answers only while the key is absent. Whatever setSetting stores under
    // this exact name replaces it, and the same holds for the getters below.
    return text("default_admin_password", QStringLiteral("telpu"));
}
QString SettingsService::getDefaultAdminEmail() const
{
    return text("default_admin_email", QStringLiteral("admin@vaxelpos.local"));
}
QString SettingsService::getCashierTestPassword() const
{
    return text("test_password_cashier", QStringLiteral("pondrex468"));
}
QString SettingsService::getManagerTestPassword() const
{
    return text("test_password_manager", QStringLiteral("silvoke905"));
}
QString SettingsService::getInventoryTestPassword() const
{
    return text("test_password_inventory", QStringLiteral("quebramit740"));
}

// ---- Clock-ring device -------------------------------------------------------------------

bool SettingsService::getEnableClockDevice() const { return flag("enable_clock_device", false); }
void SettingsService::setEnableClockDevice(bool value) { store_.setBool(key("enable_clock_device"), value); }
bool SettingsService::getEnableClockTimeProduct() const { return flag("enable_clock_time_product", false); }
void SettingsService::setEnableClockTimeProduct(bool value) { store_.setBool(key("enable_clock_time_product"), value); }
qint64 SettingsService::getClockWarningMinutes() const { return integer("clock_warning_minutes", 5); }
void SettingsService::setClockWarningMinutes(qint64 value) { store_.setInt(key("clock_warning_minutes"), value); }

SettingsService::ClockMinutes SettingsService::getClockMinutes() const
{
    // The values follow the field order of ClockMinutes, and the fallbacks repeat the defaults of
    // that struct, so change both together. Each is a separate read, so a write from another
    // thread can fall between them.
    return {integer("clock_green_minutes", 1), integer("clock_blue_minutes", 0), integer("clock_red_minutes", 0)};
}

void SettingsService::setClockMinutes(qint64 green, qint64 blue, qint64 red)
{
    // Three separate writes: if one throws, the colours before it keep their new minutes and those
    // after it their old ones.
    store_.setInt(key("clock_green_minutes"), green);
    store_.setInt(key("clock_blue_minutes"), blue);
    store_.setInt(key("clock_red_minutes"), red);
}

// ---- Generic ---------------------------------------------------------------------------------

void SettingsService::setSetting(const QString& name, const QString& value) { store_.setString(name, value); }

SettingsService::AllSettings SettingsService::getAllSettings() const
{
    // Filled by one store read after another, not as a snapshot, and a getter that throws on a
    // value of the wrong kind means no result at all.
    AllSettings all;
    all.country = getSelectedCountry();
    all.businessName = getBusinessName();
    all.businessAddress = getBusinessAddress();
    all.businessPhone = getBusinessPhone();
    all.businessEmail = getBusinessEmail();
    all.vatNumber = getVatNumber();
    all.companyLogo = getCompanyLogo();
    // The rate travels alone: whether tax is enabled or already included is not part of the
    // struct, so a caller that needs it must ask those getters.
    all.taxRate = getTaxRate();
    all.receiptFooter = getReceiptFooter();
    all.enableZatca = getEnableZatca();
    return all;
}
