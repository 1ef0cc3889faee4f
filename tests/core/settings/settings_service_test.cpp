/*
 * Checks how typed settings are read from and written to a JSON preferences file, with tokens and
 * passwords kept in a separate secret store. One table of plain settings drives two tests: the
 * first reads each entry from an empty store, the second runs each setter, reloads the file and
 * compares values and JSON kinds. The other tests take the special cases, such as fallback chains,
 * wrong kinds, lost writes and damaged files. The service and both stores come from one graph, so
 * a value planted through a store is seen by the service, and the reverse. Files planted by hand
 * are written before the store loads them.
 */
#include "core/settings/settings_service.h"
#include "core/common/pos_error.h"
#include "core/common/preferences_store.h"
#include "core/common/secure_store.h"
#include "core/settings/countries_data.h"
#include "core/settings/settings_services.h"
#include "support/temp_data_folder.h"
#include "support/test_files.h"
#include "support/test_graph.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The overloads bring each getter's return type to one Json type, so a single table can hold and
// compare settings of different types.
Json asJson(const QString& v) { return Json(v); }
Json asJson(bool v) { return Json(v); }
Json asJson(qint64 v) { return Json(v); }
Json asJson(double v) { return Json(v); }
Json asJson(const QStringList& v)
{
    Json list = Json::array();
    for (const auto& s : v) list.push_back(s);
    return list;
}
// An absent value becomes JSON null, which is why optional settings in the table have nullptr as
// their fallback. The overloads for the inner types must stay above this template: for a type like
// qint64, the call inside finds only functions declared before it.
template <typename T>
Json asJson(const std::optional<T>& v)
{
    return v ? asJson(*v) : Json(nullptr);
}

// Integers of either sign count as one kind; floating-point numbers as another.
std::string kindOf(const Json& v)
{
    // Json compares 15 and 15.0 as equal, and type_name() answers "number" for both, so the two
    // kinds must be told apart here before falling back on the type name.
    if (v.is_number_integer()) return "integer";
    if (v.is_number_float()) return "floating-point";
    return v.type_name();
}

using S = SettingsService;

// One plain setting: its key, getter, default, setter and a value to store.
struct Plain {
    const char* key;
    std::function<Json(const S&)> get;
    // Expected from the getter while nothing is stored under the key.
    Json fallback;
    std::function<void(S&)> set;
    // Expected from the getter after the setter ran. Its kind, such as integer or floating-point,
    // is also the kind the file must hold.
    Json stored;
};

// Deduces the return type and the setter's argument type from the two member pointers. The value
// has a type of its own, so a row can pass a plain literal such as "Shop" or 6.
template <typename T, typename A, typename V>
Plain plain(const char* key, T (S::*get)() const, Json fallback, void (S::*set)(A), V value)
{
    // The value is converted to the setter's own parameter type before asJson sees it. Without
    // that, a literal like "Shop" would pick the bool overload, since a pointer converts to bool
    // more readily than to QString, and a plain int would match several overloads equally well.
    return Plain{key, [get](const S& s) { return asJson((s.*get)()); }, std::move(fallback),
                 [set, value](S& s) { (s.*set)(value); }, asJson(std::decay_t<A>(value))};
}

// The list is built once and shared by the tests. Since one test runs all the setters and only
// then reads everything back from a fresh load, no row's setter may change a value that another
// row expects.
const std::vector<Plain>& plainSettings()
{
    // One call writes several keys, so the three currency rows share it and each checks a
    // different key. Running it three times stores the same values again, so the rows don't
    // disturb each other.
    const auto currency = [](S& s) { s.setServerCurrency("USD", "$", "after", 3); };
    static const std::vector<Plain> all = {
        plain("business_name", &S::getBusinessName, "Vaxel POS", &S::setBusinessName, "Shop"),
        plain("business_address", &S::getBusinessAddress, "", &S::setBusinessAddress, "Main St"),
        plain("business_phone", &S::getBusinessPhone, "", &S::setBusinessPhone, "123"),
        plain("business_email", &S::getBusinessEmail, "", &S::setBusinessEmail, "a@b.c"),
        plain("vat_number", &S::getVatNumber, "", &S::setVatNumber, "3001"),
        plain("company_logo", &S::getCompanyLogo, nullptr, &S::setCompanyLogo, "/tmp/logo.png"),
        plain("receipt_footer", &S::getReceiptFooter, "Thank you for your business!", &S::setReceiptFooter, "Bye"),
        plain("tax_rate", &S::getTaxRate, 0.0, &S::setTaxRate, 15.0),
        plain("tax_enabled", &S::getTaxEnabled, false, &S::setTaxEnabled, true),
        plain("tax_included", &S::getTaxIncluded, true, &S::setTaxIncluded, false),
        plain("enable_zatca", &S::getEnableZatca, false, &S::setEnableZatca, true),
        plain("enable_barcode_scale", &S::getEnableBarcodeScale, false, &S::setEnableBarcodeScale, true),
        plain("scale_barcode_prefixes", &S::getScaleBarcodePrefixes, Json::array({"20", "21"}),
              &S::setScaleBarcodePrefixes, QStringList{"22"}),
        plain("scale_product_code_digits", &S::getScaleProductCodeDigits, 5, &S::setScaleProductCodeDigits, 6),
        plain("scale_weight_digits", &S::getScaleWeightDigits, 5, &S::setScaleWeightDigits, 4),
        plain("scale_weight_divisor", &S::getScaleWeightDivisor, 1000, &S::setScaleWeightDivisor, 100),
        plain("is_receipt_rtl", &S::getReceiptRtl, false, &S::setReceiptRtl, true),
        plain("printer_type", &S::getPrinterType, "standard", &S::setPrinterType, "receipt"),
        plain("label_printer_type", &S::getLabelPrinterType, "standard", &S::setLabelPrinterType, "thermal"),
        plain("printer_source", &S::getPrinterSource, "os", &S::setPrinterSource, "network"),
        plain("default_print_method", &S::getDefaultPrintMethod, "pdf", &S::setDefaultPrintMethod, "direct"),
        plain("default_printer_id", &S::getDefaultPrinterId, nullptr, &S::setDefaultPrinterId, "p-7"),
        plain("barcode_format", &S::getBarcodeFormat, "CODE128", &S::setBarcodeFormat, "EAN13"),
        plain("barcode_height_percent", &S::getBarcodeHeightPercent, 40.0, &S::setBarcodeHeightPercent, 55.5),
        plain("label_size", &S::getLabelSize, "25x50", &S::setLabelSize, "40x60"),
        plain("show_product_name", &S::getShowProductName, true, &S::setShowProductName, false),
        plain("show_company_name", &S::getShowCompanyName, true, &S::setShowCompanyName, false),
        plain("show_company_phone", &S::getShowCompanyPhone, false, &S::setShowCompanyPhone, true),
        plain("show_barcode_number", &S::getShowBarcodeNumber, true, &S::setShowBarcodeNumber, false),
        plain("branch_server_enabled", &S::getBranchServerEnabled, false, &S::setBranchServerEnabled, true),
        plain("branch_server_port", &S::getBranchServerPort, 8080, &S::setBranchServerPort, 9090),
        plain("store_server_url", &S::getStoreServerUrl, nullptr, &S::setStoreServerUrl, "http://10.0.0.2:8080"),
        plain("branch_pos_config_id", &S::getBranchPosConfigId, nullptr, &S::setBranchPosConfigId, 12),
        plain("is_dark_mode", &S::getDarkMode, false, &S::setDarkMode, true),
        plain("enable_clock_device", &S::getEnableClockDevice, false, &S::setEnableClockDevice, true),
        plain("enable_clock_time_product", &S::getEnableClockTimeProduct, false, &S::setEnableClockTimeProduct, true),
        plain("clock_warning_minutes", &S::getClockWarningMinutes, 5, &S::setClockWarningMinutes, 3),
        Plain{"server_currency_code", [](const S& s) { return asJson(s.getServerCurrencyCode()); }, nullptr, currency,
              "USD"},
        Plain{"server_currency_position", [](const S& s) { return asJson(s.getCurrencyPosition()); }, "before",
              currency, "after"},
        Plain{"server_currency_decimals", [](const S& s) { return asJson(s.getCurrencyDecimals()); }, 2, currency, 3},
    };
    return all;
}

class SettingsServiceTest : public ::testing::Test {
protected:
    // The default location is also where the graph's preferences keep their file, so a test can
    // plant or inspect the text on disk through this path.
    QString prefsPath() const { return PreferencesStore::defaultFilePath(); }

    // Must stay the first member: the references below bind to parts of it, and members are
    // initialised in the order of their declaration.
    TestGraph<SettingsServices> graph;
    TempDataFolder& folder = graph.home;
    PreferencesStore& preferences = graph.preferences;
    SecureStore& secrets = graph.secureStore;
    SettingsService& settings = graph.settings;
};

}  // namespace

TEST_F(SettingsServiceTest, EmptyStoreGivesEveryDefaultAndWritesNothing)
{
    for (const auto& p : plainSettings()) {
        SCOPED_TRACE(p.key);
        EXPECT_EQ(p.get(settings), p.fallback);
    }
    EXPECT_EQ(settings.getSelectedCountry(), CountriesData::defaultCountry());
    // With neither a server currency nor a chosen country stored, both answers come from the
    // default country, whose symbol and code are the same text.
    EXPECT_EQ(settings.getCurrencySymbol(), "EGP");
    EXPECT_EQ(settings.getCurrencyCode(), "EGP");
    EXPECT_EQ(settings.getServerCompany(), std::nullopt);
    EXPECT_EQ(settings.getAuthToken(), std::nullopt);
    EXPECT_EQ(settings.getStoreServerDeviceToken(), std::nullopt);
    EXPECT_FALSE(settings.getShowReceiptAfterPayment());
    EXPECT_EQ(settings.getClockMinutes(), (S::ClockMinutes{1, 0, 0}));

    const S::AllSettings all = settings.getAllSettings();
    // Compares the whole struct at once, so a field whose default differs from the expected one
    // fails here even if its single getter is right.
    EXPECT_EQ(all, (S::AllSettings{CountriesData::defaultCountry(), "Vaxel POS", "", "", "", "", std::nullopt, 0.0,
                                   "Thank you for your business!", false}));

    // Reading must not store the defaults. If a getter wrote its fallback back, the file would
    // exist by now and a later change of that default would no longer reach this shop.
    EXPECT_FALSE(QFile::exists(prefsPath()));
}

TEST_F(SettingsServiceTest, EverySetterStoresItsKindUnderItsKey)
{
    for (const auto& p : plainSettings()) {
        SCOPED_TRACE(p.key);
        p.set(settings);
        EXPECT_EQ(p.get(settings), p.stored);
    }
    // A fresh load of the file sees the same kinds: 15.0 stays a floating-point
    // number, 9090 an integer, the prefixes a list.
    PreferencesStore reloaded(prefsPath(), secrets);
    // The second service reads through a store that has loaded the file itself, so a value held
    // only in the first store's memory would be missing here.
    const SettingsService again(reloaded);
    // The raw text is parsed as well, because comparing values can't show a changed kind: a tax
    // rate written as 15 would still equal 15.0.
    const Json file = Json::parse(TestFiles::read(prefsPath()).toStdString());
    for (const auto& p : plainSettings()) {
        SCOPED_TRACE(p.key);
        EXPECT_EQ(p.get(again), p.stored);
        // This has to end the test when the key is missing: the object is const, and indexing a
        // const Json with an absent key is undefined.
        ASSERT_TRUE(file.contains(p.key));
        EXPECT_EQ(kindOf(file[p.key]), kindOf(p.stored));
    }
}

// The one-time split copies printer_type into label_printer_type when the latter is absent and
// returns whether it wrote. With "receipt" shared and "thermal" already on the label side, it
// returns false and "thermal" stays. With neither stored it still writes "standard", so a later
// choice on the receipt page can't be taken for the label's.
TEST_F(SettingsServiceTest, TheLabelPrinterTypeTakesTheSharedValueOnceAndThenGoesItsOwnWay)
{
    struct Case {
        const char* name;
        std::optional<QString> shared;  // printer_type before the first start
        std::optional<QString> label;   // label_printer_type before it
        QString labelAfter;
        bool writes;
    };
    const Case cases[] = {
        {"thermal chosen on the label page", "thermal", std::nullopt, "thermal", true},
        {"receipt chosen on the receipt page", "receipt", std::nullopt, "receipt", true},
        {"never set", std::nullopt, std::nullopt, "standard", true},
        {"already separate", "receipt", "thermal", "thermal", false},
    };
    PreferencesStore& store = preferences;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store, so both keys are cleared first. Otherwise the label type
        // written by one case would make the next look already separate.
        store.remove("printer_type");
        store.remove("label_printer_type");
        if (c.shared) store.setString("printer_type", *c.shared);
        if (c.label) store.setString("label_printer_type", *c.label);
        EXPECT_EQ(settings.separateLabelPrinterType(), c.writes);
        EXPECT_EQ(store.getString("label_printer_type"), c.labelAfter);
        EXPECT_EQ(settings.getPrinterType(), c.shared.value_or("standard"));
        // A later start changes nothing, and each page keeps its own choice.
        EXPECT_FALSE(settings.separateLabelPrinterType());
        // From here each key is changed in turn and the other is read, which would show a value
        // still shared between the two pages.
        settings.setPrinterType("receipt");
        EXPECT_EQ(settings.getLabelPrinterType(), c.labelAfter);
        settings.setLabelPrinterType("thermal");
        EXPECT_EQ(settings.getPrinterType(), "receipt");
    }
}

// Only a missing key gives the default. A shop that cleared its footer must get an empty footer
// back, not the standard thank-you text. The currency symbol and code follow a different rule,
// tested further down, where empty counts as not set.
TEST_F(SettingsServiceTest, AStoredEmptyValueIsNotTheDefault)
{
    PreferencesStore& store = preferences;
    store.setString("business_name", "");
    store.setStringList("scale_barcode_prefixes", {});
    store.setString("receipt_footer", "");
    EXPECT_EQ(settings.getBusinessName(), "");
    EXPECT_EQ(settings.getScaleBarcodePrefixes(), QStringList());
    EXPECT_EQ(settings.getReceiptFooter(), "");
}

TEST_F(SettingsServiceTest, AValueOfAnotherKindIsATypeErrorAndStaysStored)
{
    // Each value is close to the right kind but not of it: 8080.0 is a double although it is
    // whole, 1 is not a boolean, 40 has no decimal point where a double is expected, and one list
    // entry is a number.
    ASSERT_TRUE(TestFiles::write(
        prefsPath(),
        R"({"tax_rate":"15","branch_server_port":8080.0,"enable_zatca":1,)"
        R"("scale_barcode_prefixes":["20",21],"server_currency_decimals":2.0,"barcode_height_percent":40})"));
    // Each read is wrapped in its own function so that it runs inside EXPECT_THROW, one at a time.
    // The last entry shows that the combined read throws too instead of returning a partly filled
    // result.
    const std::vector<std::pair<const char*, std::function<void()>>> reads = {
        {"text under tax_rate", [&] { (void)settings.getTaxRate(); }},
        {"double under an integer", [&] { (void)settings.getBranchServerPort(); }},
        {"integer under a boolean", [&] { (void)settings.getEnableZatca(); }},
        {"non-text in the prefixes", [&] { (void)settings.getScaleBarcodePrefixes(); }},
        {"double under the decimals", [&] { (void)settings.getCurrencyDecimals(); }},
        {"integer under a double", [&] { (void)settings.getBarcodeHeightPercent(); }},
        {"inside getAllSettings", [&] { (void)settings.getAllSettings(); }},
    };
    for (const auto& [what, read] : reads) {
        SCOPED_TRACE(what);
        EXPECT_THROW(read(), PosError);
    }
    // A failed read must neither convert nor drop what it found. The store still gives the text
    // "15" and the file still holds it in quotes.
    EXPECT_EQ(preferences.getString("tax_rate"), "15");
    EXPECT_TRUE(TestFiles::read(prefsPath()).contains(R"("tax_rate":"15")"));
}

TEST_F(SettingsServiceTest, CurrencyFallsBackFromTheErpToTheCountryToEgypt)
{
    PreferencesStore& store = preferences;
    // Only the country code is stored here, so the symbol and the currency code must come from
    // looking up that country.
    store.setString("selected_country_code", "SA");
    EXPECT_EQ(settings.getCurrencySymbol(), QString::fromUtf8("ر.س"));
    EXPECT_EQ(settings.getCurrencyCode(), "SAR");

    // Empty server values count as not set for the symbol and the code, so Saudi Arabia's still
    // apply. getServerCurrencyCode makes no such choice and returns the stored empty text.
    store.setString("server_currency_symbol", "");
    store.setString("server_currency_code", "");
    EXPECT_EQ(settings.getCurrencySymbol(), QString::fromUtf8("ر.س"));
    EXPECT_EQ(settings.getCurrencyCode(), "SAR");
    EXPECT_EQ(settings.getServerCurrencyCode(), "");

    settings.setServerCurrency("USD", "$", "before", 2);
    EXPECT_EQ(settings.getCurrencySymbol(), "$");
    EXPECT_EQ(settings.getCurrencyCode(), "USD");

    // The lookup needs the exact code: lower-case "sa", the unknown "XX" and the empty text each
    // give the default country rather than an error.
    for (const char* code : {"sa", "XX", ""}) {
        SCOPED_TRACE(code);
        store.setString("selected_country_code", code);
        EXPECT_EQ(settings.getSelectedCountry(), CountriesData::defaultCountry());
    }
    // The loop left an empty country code behind, so once the server's symbol is gone too, the
    // last step of the chain is reached and the default country's "EGP" comes out.
    store.remove("server_currency_symbol");
    EXPECT_EQ(settings.getCurrencySymbol(), "EGP");
    // Position and decimals never come from the country.
    store.remove("server_currency_position");
    store.remove("server_currency_decimals");
    // Kuwait makes the difference visible, as its dinar is divided into thousandths. An answer of
    // 2 decimals shows that the fixed default is used and not the country.
    settings.setCountry(*CountriesData::findByCountryCode("KW"));
    EXPECT_EQ(settings.getCurrencyPosition(), "before");
    EXPECT_EQ(settings.getCurrencyDecimals(), 2);
}

TEST_F(SettingsServiceTest, SetCountryWritesTheCountryAndItsCurrency)
{
    const CountryCurrency japan = *CountriesData::findByCountryCode("JP");
    settings.setCountry(japan);
    PreferencesStore& store = preferences;
    EXPECT_EQ(store.getString("selected_country_code"), "JP");
    EXPECT_EQ(store.getString("selected_currency_code"), "JPY");
    EXPECT_EQ(store.getString("selected_currency_symbol"), QString::fromUtf8("¥"));
    // The stored code is enough to find the full country record again; the currency keys written
    // beside it are copies.
    EXPECT_EQ(settings.getSelectedCountry(), japan);
}

TEST_F(SettingsServiceTest, ServerCompanyIsKeptAsOneJsonText)
{
    OdooCompanyProfile profile;
    profile.name = "Acme";
    profile.city = "Riyadh";
    // The 6 milliseconds are there on purpose: the profile must come back equal, so a time format
    // that stops at seconds would fail.
    profile.syncedAt = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 6));
    settings.setServerCompany(profile);
    EXPECT_EQ(preferences.getString("server_company_profile"), profile.encode());
    EXPECT_EQ(settings.getServerCompany(), profile);

    // A text that gives no usable company reads as no company and does not throw, unlike a plain
    // setting of the wrong kind. The four cases are text that is not JSON, a list instead of an
    // object, an object without a name, and a name of blanks only.
    for (const char* text : {"not json", "[]", "{}", R"({"name":" "})"}) {
        SCOPED_TRACE(text);
        preferences.setString("server_company_profile", text);
        EXPECT_EQ(settings.getServerCompany(), std::nullopt);
    }
}

TEST_F(SettingsServiceTest, RemovingSettings)
{
    settings.setDefaultPrinterId(QStringLiteral("p-1"));
    // Setting an absent value removes the key altogether. Storing null or an empty text instead
    // would leave the key in the file, which the contains check below rules out.
    settings.setDefaultPrinterId(std::nullopt);
    EXPECT_EQ(settings.getDefaultPrinterId(), std::nullopt);
    EXPECT_FALSE(preferences.contains("default_printer_id"));

    settings.setAuthToken("tok");
    settings.clearAuthToken();
    EXPECT_EQ(settings.getAuthToken(), std::nullopt);
}

TEST_F(SettingsServiceTest, ClockMinutesAreThreeKeys)
{
    settings.setClockMinutes(7, 8, 9);
    EXPECT_EQ(settings.getClockMinutes(), (S::ClockMinutes{7, 8, 9}));
    // The second argument is the blue one. The three different numbers 7, 8 and 9 would show any
    // two of the keys being swapped.
    EXPECT_EQ(preferences.getInt("clock_blue_minutes"), 8);
}

TEST_F(SettingsServiceTest, TokensAreKeptOutOfThePreferencesFile)
{
    settings.setAuthToken("cloud-token-1");
    settings.setStoreServerDeviceToken("device-token-2");
    // The general setter picks the place by key: odoo_upload_key goes to the secret store while
    // website stays in the preferences file. Callers don't choose, and getString on the
    // preferences finds both.
    settings.setSetting("odoo_upload_key", "upload-key-3");
    settings.setSetting("website", "https://shop.example");
    EXPECT_EQ(settings.getAuthToken(), "cloud-token-1");
    EXPECT_EQ(settings.getStoreServerDeviceToken(), "device-token-2");
    EXPECT_EQ(preferences.getString("odoo_upload_key"), "upload-key-3");
    EXPECT_EQ(preferences.getString("website"), "https://shop.example");

    const QByteArray prefs = TestFiles::read(prefsPath());
    for (const char* secret : {"cloud-token-1", "device-token-2", "upload-key-3"}) {
        EXPECT_FALSE(prefs.contains(secret)) << secret;
    }
    // Finding the token in the secret store's own file shows that it was stored there and not
    // merely held in memory.
    EXPECT_TRUE(TestFiles::read(secrets.filePath()).contains("cloud-token-1"));
}

TEST_F(SettingsServiceTest, TokensLeftInTheClearMoveOnFirstRead)
{
    ASSERT_TRUE(TestFiles::write(
        prefsPath(), R"({"auth_token":"old-cloud","store_server_device_token":"old-device","is_dark_mode":true})"));
    // The read itself does the move: it returns the old value, puts it in the secret store and
    // takes it out of the preferences file.
    EXPECT_EQ(settings.getAuthToken(), "old-cloud");
    EXPECT_EQ(settings.getStoreServerDeviceToken(), "old-device");
    // Moving the tokens rewrites the file, and the ordinary settings in it must survive that.
    EXPECT_TRUE(settings.getDarkMode());
    const QByteArray prefs = TestFiles::read(prefsPath());
    EXPECT_FALSE(prefs.contains("old-cloud"));
    EXPECT_FALSE(prefs.contains("old-device"));
    EXPECT_EQ(secrets.read("auth_token"), "old-cloud");
}

TEST_F(SettingsServiceTest, ASetterWhoseWriteIsLostFails)
{
    settings.setBusinessName("Before");
    ASSERT_TRUE(QFile::remove(prefsPath()));
    // A folder standing at the file's path makes the write fail. The file has to be removed first,
    // because a folder can't be created where a file exists.
    ASSERT_TRUE(QDir().mkpath(prefsPath()));
    EXPECT_THROW(settings.setBusinessName("After"), PosError);
    EXPECT_THROW(settings.setTaxRate(5.0), PosError);
    // After a failed write the values in memory are the ones from before it: "Before" for the name
    // and the default 0.0 for the tax rate that was never stored. Otherwise the screen would show
    // a change that is gone after a restart.
    EXPECT_EQ(settings.getBusinessName(), "Before");
    EXPECT_EQ(settings.getTaxRate(), 0.0);
}

TEST_F(SettingsServiceTest, TheSharedInstanceIsTheGraphs)
{
    // Both names must lead to the same object. Two services with separate stores could each write
    // the whole file and lose the other's changes.
    EXPECT_EQ(&SettingsService::instance(), &settings);
    settings.setBusinessName("Written by one");
    EXPECT_EQ(SettingsService::instance().getBusinessName(), "Written by one");
    SettingsService::instance().setVatNumber("42");
    EXPECT_EQ(settings.getVatNumber(), "42");
}

TEST_F(SettingsServiceTest, AStoreThatCannotLoadFailsEveryCallUntilItCan)
{
    ASSERT_TRUE(TestFiles::write(prefsPath(), "{damaged"));
    EXPECT_THROW((void)settings.getBusinessName(), PosError);
    // Writing must fail as well, since saving from a store that could not load would replace the
    // damaged file and lose whatever could still be recovered from it.
    EXPECT_THROW(settings.setBusinessName("x"), PosError);
    EXPECT_EQ(TestFiles::read(prefsPath()), "{damaged");
    // The failure isn't remembered: once the file is readable, the next call loads it, with no
    // restart and no new service.
    ASSERT_TRUE(TestFiles::write(prefsPath(), R"({"business_name":"Mended"})"));
    EXPECT_EQ(settings.getBusinessName(), "Mended");
}

TEST_F(SettingsServiceTest, AnOwnStoreIsUsedWhenGiven)
{
    // The service under test refers to stores given by its caller, so these two are declared
    // before it and outlive it.
    SecureStore secure(SecureStore::Backend::File, folder.filePath("own/secrets.json"));
    PreferencesStore own(folder.filePath("own/preferences.json"), secure);
    SettingsService service(own);
    service.setBusinessName("Own");
    service.setAuthToken("own-token");
    EXPECT_EQ(own.getString("business_name"), "Own");
    EXPECT_EQ(secure.read("auth_token"), "own-token");
    // The graph's service still gives its default, so nothing written through the other store
    // reached it.
    EXPECT_EQ(settings.getBusinessName(), "Vaxel POS");
}

TEST_F(SettingsServiceTest, BuiltInPasswordsAreSecretSettingsWithTheirDefaults)
{
    // With nothing stored, each getter returns its built-in value.
    EXPECT_EQ(settings.getDefaultAdminPassword(), "telpu");
    EXPECT_EQ(settings.getCashierTestPassword(), "pondrex468");
    EXPECT_EQ(settings.getManagerTestPassword(), "silvoke905");
    EXPECT_EQ(settings.getInventoryTestPassword(), "quebramit740");
    EXPECT_EQ(settings.getDefaultAdminEmail(), "admin@vaxelpos.local");

    // A stored value takes the place of the built-in one. The password keys are routed to the
    // secret store, while the email address is an ordinary setting and is expected in the
    // preferences file below.
    settings.setSetting("default_admin_password", "first-admin-secret");
    settings.setSetting("test_password_cashier", "cashier-secret");
    settings.setSetting("default_admin_email", "owner@shop.example");
    EXPECT_EQ(settings.getDefaultAdminPassword(), "first-admin-secret");
    EXPECT_EQ(settings.getCashierTestPassword(), "cashier-secret");
    EXPECT_EQ(settings.getDefaultAdminEmail(), "owner@shop.example");

    const QByteArray prefs = TestFiles::read(prefsPath());
    EXPECT_FALSE(prefs.contains("first-admin-secret"));
    EXPECT_FALSE(prefs.contains("cashier-secret"));
    EXPECT_TRUE(prefs.contains("owner@shop.example"));
}
