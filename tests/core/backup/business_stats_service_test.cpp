/*
 * Checks the figures that BusinessStatsService works out from stored orders, shifts and settings.
 * A test fills a temporary store, or leaves it empty, calls getBusinessStats and compares the
 * JSON, partly as text, because key order and the difference between 0 and 0.0 belong to the
 * expected result. The clock is set to 10:00 on 14 March 2025 and decides which rows count for
 * today and for this month, so the rows carry constant dates around that day.
 */
#include "core/backup/business_stats_service.h"
#include "core/common/preferences_store.h"
#include "core/common/secure_store.h"
#include "core/common/time.h"
#include "core/data/app_database.h"
#include "core/data/branch_context.h"
#include "core/data/simple_database_service.h"
#include "core/settings/settings_service.h"
#include "support/branch_scale.h"
#include "support/log_capture.h"
#include "support/money_sums.h"
#include "support/temp_data_folder.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kStatsNow(QDate(2025, 3, 14), QTime(10, 0));

// The amount is a Json and not a double, so that a test can also store one that is no number, such
// as "n/a".
Json order(const char* state, Json amount, const char* createdAt)
{
    return Json{{"state", state}, {"amount_total", std::move(amount)}, {"created_at", createdAt}};
}

Json shift(const char* state, const char* startAt) { return Json{{"state", state}, {"start_at", startAt}}; }

// Keys come back in the order the object holds them, so comparing them with a list checks their
// order too.
std::vector<std::string> keysOf(const Json& map)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : map.items()) keys.push_back(key);
    return keys;
}

const std::vector<std::string> kCompanyKeys = {"company_name", "company_address", "company_phone", "company_email",
                                               "company_city", "company_country", "currency",      "tax_number"};
const std::vector<std::string> kShiftKeys = {"total_sessions", "sessions_today", "active_sessions", "closed_sessions"};

// Members are built from top to bottom: store needs the folder from home, settings needs
// preferences, and service needs store and settings, so this order has to be kept.
struct StatsTest : ::testing::Test {
    TempDataFolder home;
    SimpleDatabaseService store{home.dataDir()};
    SecureStore secureStore;
    PreferencesStore preferences{home.filePath(QStringLiteral("config/preferences.json")), secureStore};
    SettingsService settings{preferences};
    BusinessStatsService service{store, settings};

    void SetUp() override { Clock::setFixed(kStatsNow); }
    void TearDown() override { Clock::reset(); }
};

TEST_F(StatsTest, CountsOrdersRevenuesAndShiftsOfTodayAndThisMonth)
{
    settings.setBusinessName(QStringLiteral("Tesk Shop"));
    settings.setVatNumber(QStringLiteral("300123"));
    // Revenue takes paid and done orders: 100 - 30 + 10 = 80, where "n/a" adds nothing and the
    // draft and cancelled orders are left out. A row stamped exactly at the start of a period
    // falls outside it. The 10.0 at midnight is therefore missing from today (2 orders, 70.0) but
    // counts for the month, and the order of 1 March at 00:00 is missing from the month's 4.
    store.writeTable("pos_orders", {
                                       order("paid", 100.0, "2025-03-14T09:00:00.000"),
                                       order("done", -30.0, "2025-03-14T08:00:00.000"),    // a refund
                                       order("paid", 10.0, "2025-03-14T00:00:00.000000"),  // at midnight
                                       order("paid", "n/a", "2025-03-01T00:00:00.000"),
                                       order("draft", 50.0, "2025-03-02T12:00:00.000"),
                                       order("cancelled", 20.0, "2025-02-27T12:00:00.000"),
                                   });
    // The shift in opening_control counts in the total and for today but is neither active nor
    // closed, so those two add up to 2 and not 3.
    store.writeTable("pos_sessions",
                     {shift("opened", "2025-03-14T08:00:00.000"), shift("closed", "2025-03-13T08:00:00.000"),
                      shift("opening_control", "2025-03-14T07:00:00.000")});

    const Json stats = service.getBusinessStats();

    // paid_orders is 3 because it counts the state paid alone, with the "n/a" order and without
    // the done refund. The average is 80 / 2 = 40, so the divisor is neither the six orders nor
    // the three paid ones; only the 100 and the 10 are sales with a positive amount.
    const Json expected = Json{{"company_name", "Tesk Shop"},
                               {"company_address", ""},
                               {"company_phone", ""},
                               {"company_email", ""},
                               {"company_city", ""},
                               {"company_country", settings.getSelectedCountry().countryName},
                               {"currency", settings.getCurrencyCode()},
                               {"tax_number", "300123"},
                               {"total_orders", 6},
                               {"orders_today", 2},
                               {"orders_this_month", 4},
                               {"total_revenue", 80.0},
                               {"revenue_today", 70.0},
                               {"revenue_this_month", 80.0},
                               {"paid_orders", 3},
                               {"draft_orders", 1},
                               {"cancelled_orders", 1},
                               {"average_order_value", 40.0},
                               {"total_sessions", 3},
                               {"sessions_today", 2},
                               {"active_sessions", 1},
                               {"closed_sessions", 1}};
    EXPECT_EQ(stats.dump(), expected.dump());
}

TEST_F(StatsTest, RevenuesAreCountedInUnitsOfTheCurrency)
{
    for (const MoneySum& c : moneySums()) {
        SCOPED_TRACE(testing::Message() << c.sum << " at " << c.decimals);
        // A named object lasts until the end of this pass, so it covers both the write and the
        // reading of the figures.
        const BranchScale scale(c.decimals);
        std::vector<Json> orders;
        for (const double total : c.amounts) orders.push_back(order("paid", total, "2025-03-14T09:00:00.000"));
        store.writeTable("pos_orders", orders);
        const Json stats = service.getBusinessStats();
        // EXPECT_EQ compares doubles exactly, so a plain running sum can fail: 0.1 + 0.2 gives
        // 0.30000000000000004 and not 0.3.
        EXPECT_EQ(stats["total_revenue"].get<double>(), c.sum);
        EXPECT_EQ(stats["revenue_today"].get<double>(), c.sum);
        EXPECT_EQ(stats["revenue_this_month"].get<double>(), c.sum);
    }
}

TEST_F(StatsTest, EmptyStoreGivesZerosWithAWholeNumberAverage)
{
    const Json stats = service.getBusinessStats();
    // The text is compared because 0 and 0.0 are equal as JSON numbers. Without orders the average
    // is the integer 0, while the revenues stay floating point.
    EXPECT_EQ(stats["total_orders"].dump(), "0");
    EXPECT_EQ(stats["total_revenue"].dump(), "0.0");
    EXPECT_EQ(stats["revenue_today"].dump(), "0.0");
    EXPECT_EQ(stats["average_order_value"].dump(), "0");
    EXPECT_EQ(stats["total_sessions"], 0);
}

TEST_F(StatsTest, UnreadableOrdersLeaveOnlyTheThreeOrderCounts)
{
    // Raw SQL puts in text that does not parse, which a table write from Json values could not
    // produce.
    store.appDb().sql().execute("INSERT INTO pos_orders (data) VALUES (?)", {"not json"});
    const LogCapture log;

    const Json stats = service.getBusinessStats();

    // The revenue, state and average keys must be absent, not zero, while the company and shift
    // figures around them are still delivered.
    std::vector<std::string> keys = kCompanyKeys;
    for (const char* key : {"total_orders", "orders_today", "orders_this_month"}) keys.push_back(key);
    keys.insert(keys.end(), kShiftKeys.begin(), kShiftKeys.end());
    EXPECT_EQ(keysOf(stats), keys);
    // The table does hold one row, so this 0 is what is left after the failed read and not a count
    // of rows.
    EXPECT_EQ(stats["total_orders"], 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Error getting order statistics: ")));
}

}  // namespace
