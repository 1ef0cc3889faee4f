/*
 * Runs the registered sales repairs on an invoice table in a temporary folder and checks the line
 * ids they assign, the log, and whether the table is written.
 */
#include "core/sales/sales_registration.h"
#include "support/log_capture.h"
#include "support/repair_run.h"
#include "support/temp_data_folder.h"

#include <gtest/gtest.h>

namespace {

struct SalesRepairsTest : ::testing::Test {
    TempDataFolder home;
    RepairRun run{home.dataDir()};
    LogCapture log;
};

}  // namespace

TEST_F(SalesRepairsTest, InvoiceLinesGetIdsAndNothingIsWrittenWhenAllHaveOne)
{
    run.put("customer_invoices", {Json{{"id", 1}, {"lines", {Json{{"id", 1}}}}}});
    run.start(registerSalesRepairs);
    EXPECT_FALSE(run.written("customer_invoices"));  // nothing to change, nothing written

    // Ids are unique across the table, not per invoice: 1 is taken, so the bare line gets 2 and
    // the next invoice's line gets 3.
    run.put("customer_invoices", {Json{{"id", 1}, {"lines", {Json{{"id", 1}}, Json{{"qty", 2}}}}},
                                  Json{{"id", 2}, {"lines", {Json{{"qty", 1}}}}}});
    run.start(registerSalesRepairs);
    const auto invoices = run.table("customer_invoices");
    EXPECT_EQ(invoices[0]["lines"][1]["id"], 2);
    EXPECT_EQ(invoices[1]["lines"][0]["id"], 3);
    EXPECT_TRUE(log.contains("✅ Fixed Customer Invoice lines: Assigned unique IDs"));
}
