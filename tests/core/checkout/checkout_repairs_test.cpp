/*
 * Runs the checkout repairs over a temporary data folder and checks what a start does to the lines
 * of stored orders. Each test puts rows in place, starts the store with registerCheckoutRepairs,
 * and then reads the table or the captured log. The starts of one test share a folder, so what an
 * earlier start or write left behind decides what the next one does.
 */
#include "core/checkout/checkout_registration.h"
#include "core/data/app_database.h"
#include "core/data/simple_database_service.h"
#include "core/data/sqlite_database.h"
#include "support/log_capture.h"
#include "support/repair_run.h"
#include "support/temp_data_folder.h"

#include <gtest/gtest.h>

namespace {

// home must stay declared before run, which is built from its path.
struct CheckoutRepairsTest : ::testing::Test {
    TempDataFolder home;
    RepairRun run{home.dataDir()};
    LogCapture log;
};

}  // namespace

TEST_F(CheckoutRepairsTest, LinesGetIdsUniqueInTheTableAndTheirOrder)
{
    run.put("pos_orders", {Json{{"id", 1}, {"lines", {Json{{"id", 4}, {"order_id", 1}}, Json{{"qty", 1}}}}},
                           Json{{"id", 2}, {"lines", {Json{{"qty", 2}}}}}, Json{{"id", 3}, {"lines", nullptr}}});
    run.start(registerCheckoutRepairs);

    // The largest line id in the whole table is 4, so the line without one gets 5, and order 2
    // goes on with 6 instead of starting again at 1.
    const auto pos = run.table("pos_orders");
    EXPECT_EQ(pos[0]["lines"][1]["id"], 5);
    EXPECT_EQ(pos[0]["lines"][1]["order_id"], 1);
    EXPECT_EQ(pos[1]["lines"][0]["id"], 6);
    EXPECT_EQ(pos[1]["lines"][0]["order_id"], 2);

    // Lines that are a text make the repair fail: the start logs it and leaves the table
    // unwritten.
    run.put("pos_orders", {Json{{"id", 1}, {"lines", "oops"}}});
    run.start(registerCheckoutRepairs);
    EXPECT_TRUE(log.contains("Error fixing POS order lines: "));
    EXPECT_FALSE(run.written("pos_orders"));
}

TEST_F(CheckoutRepairsTest, OnlyWritesThatMayNeedTheRepairMakeTheNextStartReadTheTable)
{
    run.put("pos_orders", {Json{{"id", 1}, {"lines", {Json{{"id", 1}, {"order_id", 1}}}}}});
    run.start(registerCheckoutRepairs);
    {
        // Changed behind the store's back: a start that read the table would say so.
        auto& db = run.start(registerCheckoutRepairs).appDb();
        db.sql().execute("UPDATE pos_orders SET data = ? WHERE id = 1", {R"({"id":1,"lines":"oops"})"});
    }
    run.start(registerCheckoutRepairs);
    EXPECT_FALSE(log.contains("Error fixing POS order lines: "));

    // A clean sale leaves the table unread; one whose lines lack ids does not.
    auto& store = run.start(registerCheckoutRepairs);
    store.writeTable("pos_orders", {Json{{"id", 1}, {"lines", {Json{{"id", 1}, {"order_id", 1}}}}}});
    store.appendRecords("pos_orders", {Json{{"id", 2}, {"lines", {Json{{"id", 2}, {"order_id", 2}}}}}});
    store.appDb().sql().execute("UPDATE pos_orders SET data = ? WHERE id = 1", {R"({"id":1,"lines":"oops"})"});
    run.start(registerCheckoutRepairs);
    EXPECT_FALSE(log.contains("Error fixing POS order lines: "));
    run.start(registerCheckoutRepairs).writeTable("pos_orders", {Json{{"id", 1}, {"lines", Json::array()}}});
    auto& later = run.start(registerCheckoutRepairs);
    later.appendRecords("pos_orders", {Json{{"id", 2}, {"lines", {Json{{"qty", 1}}}}}});
    EXPECT_TRUE(later.mergeRecord("pos_orders", 1, Json{{"lines", {Json{{"id", 7}}}}}));
    run.start(registerCheckoutRepairs);
    const auto pos = run.table("pos_orders");
    EXPECT_EQ(pos[0]["lines"][0]["order_id"], 1);
    // The merge brought in line id 7, so the line that has only a quantity gets 7 + 1 = 8.
    EXPECT_EQ(pos[1]["lines"][0]["id"], 8);
    EXPECT_EQ(pos[1]["lines"][0]["order_id"], 2);
}
