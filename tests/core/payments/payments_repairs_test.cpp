/*
 * Runs the payments repairs over handmade payment methods and compares the whole table left
 * behind, in which the first of several duplicates survives.
 */
#include "core/payments/payments_registration.h"
#include "support/log_capture.h"
#include "support/repair_run.h"
#include "support/temp_data_folder.h"

#include <gtest/gtest.h>

namespace {

struct PaymentsRepairsTest : ::testing::Test {
    TempDataFolder home;
    // Declared after home, whose folder it needs when it is constructed.
    RepairRun run{home.dataDir()};
    LogCapture log;
};

}  // namespace

TEST_F(PaymentsRepairsTest, DuplicatePaymentMethods)
{
    struct Case {
        const char* what;
        std::vector<Json> methods;
        std::vector<Json> kept;
    };
    // The second odoo_id 7 is dropped although it has a name, while the local id 7 is a different
    // key.
    const std::vector<Case> cases{
        {"cloud duplicates by odoo id, local id kept apart",
         {Json{{"odoo_id", 7}}, Json{{"odoo_id", 7}, {"name", "Cash"}}, Json{{"id", 7}}},
         {Json{{"odoo_id", 7}}, Json{{"id", 7}}}},
        {"keyless by name, nameless kept",
         {Json{{"name", "Card"}}, Json{{"name", "Card"}}, Json{{"note", "x"}}},
         {Json{{"name", "Card"}}, Json{{"note", "x"}}}},
    };
    for (const auto& c : cases) {
        run.put("payment_methods", c.methods);
        run.start(registerPaymentsRepairs);
        EXPECT_EQ(run.table("payment_methods"), c.kept) << c.what;
    }
}
