/*
 * Runs the purchasing repairs over a table in a temporary folder and checks that old bill lines
 * gain ids and current field names.
 */
#include "core/purchasing/purchasing_registration.h"
#include "support/log_capture.h"
#include "support/repair_run.h"
#include "support/temp_data_folder.h"

#include <gtest/gtest.h>

namespace {

struct PurchasingRepairsTest : ::testing::Test {
    TempDataFolder home;
    RepairRun run{home.dataDir()};
    LogCapture log;
};

}  // namespace

TEST_F(PurchasingRepairsTest, LinesGetIdsAndTheirCurrentFieldNames)
{
    run.put(
        "purchase_orders",
        {Json{{"id", 1},
              {"name", "BILL/1"},
              {"lines",
               {Json{{"id", 7}, {"unit_price", 5}, {"subtotal", 10}}, Json{{"unit_price", 1}, {"price_total", 3}}}}}});
    run.start(registerPurchasingRepairs);

    const auto po = run.table("purchase_orders")[0]["lines"];
    // The old names are gone, the missing tax becomes 0.0 and the missing total takes the
    // subtotal, 10.
    EXPECT_EQ(po[0],
              (Json{{"id", 7}, {"price_unit", 5}, {"price_subtotal", 10}, {"price_tax", 0.0}, {"price_total", 10}}));
    // The line without an id gets 8, one above the largest, 7. Its existing total of 3 is kept.
    EXPECT_EQ(po[1]["id"], 8);
    EXPECT_EQ(po[1]["price_total"], 3);
    EXPECT_EQ(po[1]["price_unit"], 1);
    EXPECT_TRUE(log.contains("Fixing purchase order BILL/1 line fields..."));
    EXPECT_TRUE(log.contains("✅ Fixed purchase order lines: IDs assigned and fields updated"));
}
