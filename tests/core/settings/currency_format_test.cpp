#include "core/settings/currency_format.h"
#include "core/common/pos_error.h"
#include "core/common/preferences_store.h"
#include "core/settings/countries_data.h"
#include "core/settings/settings_service.h"
#include "core/settings/settings_services.h"
#include "support/test_graph.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

QString formatWith(const QString& symbol, const QString& position, qint64 decimals, double amount)
{
    TestGraph<SettingsServices> graph;
    SettingsService& settings = graph.settings;
    settings.setServerCurrency("X", symbol, position, decimals);
    CurrencyFormat format(settings);
    format.load();
    return format.format(amount);
}

}  // namespace

TEST(CurrencyFormat, WritesTheNumber)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        qint64 decimals;
        double amount;
        const char* number;
    };
    const Case cases[] = {
        {2, 1234.5, "1234.50"},
        {2, -3, "-3.00"},
        {2, 0.125, "0.13"},  // an exact half
        {2, -0.125, "-0.13"},
        {2, 1.005, "1.00"},  // its binary value lies below the half
        {2, -0.001, "-0.00"},
        {2, 0, "0.00"},
        {2, -0.0, "0.00"},
        {0, 2.5, "3"},
        {0, -2.5, "-3"},
        {0, 0.5, "1"},
        {3, 1234567.8915, "1234567.891"},
        {2, 1e20, "100000000000000000000.00"},
        {2, 1e21, "1e+21"},
        {2, -1.5e21, "-1.5e+21"},
        {2, nan, "NaN"},
        {2, inf, "Infinity"},
        {2, -inf, "-Infinity"},
        {20, 0.1, "0.10000000000000000555"},
        {25, 0.1, "0.10000000000000000555"},  // beyond 20 counts as 20
        {-1, 2.5, "3"},                       // below 0 counts as 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.decimals) + " decimals, " + std::to_string(c.amount));
        EXPECT_EQ(formatWith("SAR", "before", c.decimals, c.amount), QStringLiteral("SAR ") + c.number);
    }
}

TEST(CurrencyFormat, GroupsTheNumberAsDocumentsPrintIt)
{
    struct Case {
        qint64 decimals;
        double amount;
        const char* grouped;
    };
    // Rounded once as Money rounds: 1.005 is 1.01, as it is written.
    const Case cases[] = {
        {2, 1234.5, "1,234.50"},
        {2, -5, "-5.00"},
        {2, 1.005, "1.01"},
        {2, -0.004, "0.00"},
        {2, 0.7 + 0.2 + 0.1, "1.00"},
        {2, 1234567.891, "1,234,567.89"},
        {3, 1234567.8915, "1,234,567.892"},
        {3, 1.0005, "1.001"},
        {3, -0.0004, "0.000"},
        {0, 1234.5, "1,235"},
    };
    TestGraph<SettingsServices> graph;
    CurrencyFormat format(graph.settings);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.decimals) + " decimals, " + std::to_string(c.amount));
        format.setDecimals(c.decimals);
        EXPECT_EQ(format.grouped(c.amount), QString::fromLatin1(c.grouped));
    }
    // At the branch's scale, two decimals here.
    EXPECT_EQ(CurrencyFormat::groupedText(1234.5), QStringLiteral("1,234.50"));
}

TEST(CurrencyFormat, PlacesTheSymbol)
{
    struct Case {
        const char* position;
        const char* expected;
    };
    const Case cases[] = {
        {"before", "SAR 1234.50"}, {"after", "1234.50 SAR"}, {"After", "SAR 1234.50"},
        {"", "SAR 1234.50"},       {"left", "SAR 1234.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(formatWith("SAR", c.position, 2, 1234.5), c.expected);
    }
}

TEST(CurrencyFormat, DefaultsApplyBeforeTheFirstLoad)
{
    TestGraph<SettingsServices> graph;
    SettingsService& settings = graph.settings;
    settings.setServerCurrency("KWD", "KD", "after", 3);
    CurrencyFormat format(settings);
    EXPECT_EQ(format.format(12.5), "12.50");
    EXPECT_EQ(format.symbol(), "");
    EXPECT_EQ(format.position(), "before");
    EXPECT_EQ(format.decimals(), 2);
}

TEST(CurrencyFormat, SharedFormatLoadsTheSharedSettings)
{
    TestGraph<SettingsServices> graph;
    EXPECT_EQ(&CurrencyFormat::instance(), &graph.currencyFormat);
    graph.settings.setCountry(*CountriesData::findByCountryCode("SA"));
    // An ERP symbol stored empty falls back to the country's.
    graph.preferences.setString("server_currency_symbol", "");
    CurrencyFormat::instance().load();
    EXPECT_EQ(CurrencyFormat::instance().symbol(), QString::fromUtf8("ر.س"));
    EXPECT_EQ(CurrencyFormat::instance().format(5), QString::fromUtf8("ر.س 5.00"));

    // A currency written while the program runs shows at once.
    graph.settings.setServerCurrency("KWD", "KD", "after", 3);
    EXPECT_EQ(CurrencyFormat::instance().format(5), "5.000 KD");
}

// Every way the currency is written (the settings screen's country, the
// server's currency) is followed at once by every format of those settings;
// a format that is gone is no longer told.
TEST(CurrencyFormat, FollowsTheCurrencyAsItIsWritten)
{
    TestGraph<SettingsServices> graph;
    SettingsService& settings = graph.settings;
    CurrencyFormat format(settings);
    const struct {
        const char* what;
        std::function<void()> write;
        const char* shown;
    } cases[] = {
        {"a country", [&] { settings.setCountry(*CountriesData::findByCountryCode("SA")); }, "ر.س 5.00"},
        {"the server's currency", [&] { settings.setServerCurrency("KWD", "KD", "after", 3); }, "5.000 KD"},
        {"the server's currency again", [&] { settings.setServerCurrency("USD", "$", "before", 2); }, "$ 5.00"},
    };
    for (const auto& c : cases) {
        c.write();
        EXPECT_EQ(format.format(5), QString::fromUtf8(c.shown)) << c.what;
        EXPECT_EQ(graph.currencyFormat.format(5), QString::fromUtf8(c.shown)) << c.what;
    }
    {
        CurrencyFormat gone(settings);
    }
    settings.setServerCurrency("EUR", "€", "after", 2);
    EXPECT_EQ(format.format(1), QString::fromUtf8("1.00 €"));
    // A setting that cannot be read back leaves the write done and the
    // format as it was.
    graph.preferences.setString("server_currency_decimals", "three");
    EXPECT_NO_THROW(settings.setCountry(*CountriesData::findByCountryCode("SA")));
    EXPECT_EQ(settings.getSelectedCountry().countryCode, "SA");
}

TEST(CurrencyFormat, AFailedLoadKeepsWhatWasAlreadyRead)
{
    TestGraph<SettingsServices> graph;
    SettingsService& settings = graph.settings;
    settings.setServerCurrency("USD", "$", "after", 2);
    graph.preferences.setString("server_currency_decimals", "three");
    CurrencyFormat format(settings);
    EXPECT_THROW(format.load(), PosError);
    EXPECT_EQ(format.symbol(), "$");
    EXPECT_EQ(format.position(), "after");
    EXPECT_EQ(format.decimals(), 2);
}

// Amounts are rounded to the decimals of the shared format, which follow the
// server's currency; a format of its own (a screen's, a test's) does not
// change them, and without a shared format they have two.
TEST(CurrencyFormat, TheSharedFormatGivesAmountsTheirScale)
{
    struct Case {
        qint64 decimals;
        int scale;
    };
    for (const Case c : {Case{3, 3}, Case{0, 0}, Case{2, 2}, Case{6, 3}, Case{-1, 0}}) {
        SCOPED_TRACE(c.decimals);
        TestGraph<SettingsServices> graph;
        graph.settings.setServerCurrency("XDD", "XD", "after", c.decimals);
        EXPECT_EQ(graph.currencyFormat.scale().decimals, c.scale);
        EXPECT_EQ(MoneyScale::branch().decimals, c.scale);
        CurrencyFormat own(graph.settings);
        own.setDecimals(c.scale == 2 ? 3 : 2);
        EXPECT_EQ(MoneyScale::branch().decimals, c.scale);
    }
    EXPECT_EQ(MoneyScale::branch().decimals, 2);
}

// The amount alone, as the format writes it, for texts that place the
// currency themselves; the installed format's when none is at hand.
TEST(CurrencyFormat, WritesTheAmountAloneWithItsDecimals)
{
    for (const int decimals : {0, 2, 3}) {
        SCOPED_TRACE(decimals);
        TestGraph<SettingsServices> graph;
        graph.settings.setServerCurrency("KWD", "KD", "after", decimals);
        const char* expected = decimals == 0 ? "1235" : decimals == 2 ? "1234.50" : "1234.500";
        EXPECT_EQ(graph.currencyFormat.number(1234.5), expected);
        EXPECT_EQ(CurrencyFormat::amountText(1234.5), expected);
    }
    EXPECT_EQ(CurrencyFormat::amountText(1234.5), "1234.50");  // none installed
}
