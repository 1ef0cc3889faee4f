#include "core/checkout/checkout_registration.h"
#include "support/log_capture.h"
#include "support/repair_run.h"
#include "support/temp_data_folder.h"

#include <gtest/gtest.h>

namespace {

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

    const auto pos = run.table("pos_orders");
    EXPECT_EQ(pos[0]["lines"][1]["id"], 5);
    EXPECT_EQ(pos[0]["lines"][1]["order_id"], 1);
    EXPECT_EQ(pos[1]["lines"][0]["id"], 6);
    EXPECT_EQ(pos[1]["lines"][0]["order_id"], 2);

    run.put("pos_orders", {Json{{"id", 1}, {"lines", "oops"}}});
    run.start(registerCheckoutRepairs);
    EXPECT_TRUE(log.contains("Error fixing POS order lines: "));
    EXPECT_FALSE(run.written("pos_orders"));
}
