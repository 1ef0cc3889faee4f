#include "core/branch_server/local_server.h"
#include "core/checkout/pos_order.h"
#include "core/checkout/pos_order_service.h"
#include "core/common/json_fields.h"
#include "core/data/app_database.h"
#include "core/data/sqlite_record_repository.h"
#include "core/data/table_manifest.h"
#include "support/helper_process.h"
#include "support/temp_data_folder.h"

#include <gtest/gtest.h>

// A pass of the inbox killed (SIGKILL) at each point between its store units:
// the next start goes on with the record's order, and the terminal's paid
// sale ends as one completed sale, never a draft for ever and never two.
TEST(TerminalInboxKillTest, APassKilledBetweenItsUnitsLeavesTheSaleForTheNextStartToComplete)
{
    // After the draft is stored with the record naming it; after the sale is
    // completed, before the record is marked.
    for (const char* stopAt :
         {"terminal inbox: order 1 of op-1 stored as a draft", "DEBUG updateOrder: Order updated in database"}) {
        SCOPED_TRACE(stopAt);
        TempDataFolder home;
        {
            HelperProcess helper(QStringLiteral("terminal_inbox_helper"), {home.path(), QString::fromLatin1(stopAt)});
            ASSERT_EQ(helper.readLine(60000).toStdString(), "stopped");
            ASSERT_TRUE(helper.kill());
        }
        {
            HelperProcess helper(QStringLiteral("terminal_inbox_helper"), {home.path()});
            EXPECT_TRUE(helper.readLine(60000).startsWith(QStringLiteral("drained ")));
            EXPECT_EQ(helper.finish(), 0);
        }

        // The rows as the database holds them, read without claiming the folder.
        const auto db = AppDatabase::open(home.dataDir());
        const auto rowsOf = [&](const char* table) {
            return SqliteRecordRepository(*db, manifestFor(table)).readAll();
        };
        const std::vector<Json> orders = rowsOf(PosOrderService::kTable);
        ASSERT_EQ(orders.size(), 1u);
        const PosOrder sale = PosOrder::fromJson(orders.front());
        EXPECT_EQ(sale.state, "paid");
        const std::vector<Json> inbox = rowsOf(LocalServer::kInbox);
        ASSERT_EQ(inbox.size(), 1u);
        EXPECT_EQ(inbox.front()["status"], "processed");
        EXPECT_EQ(JsonFields::lenientId(inbox.front(), "order_id"), sale.id);
        // The sale's own rows: its stock move, its sales entry, its payment.
        const auto ofSale = [&](const char* table, const char* key, const char* kind) {
            std::size_t n = 0;
            for (const Json& row : rowsOf(table)) {
                n += JsonFields::lenientId(row, "reference_id") == sale.id && row.value(key, "") == kind ? 1 : 0;
            }
            return n;
        };
        EXPECT_EQ(ofSale("product_moves", "move_type", "sale"), 1u);
        EXPECT_EQ(ofSale("journal_entries", "reference_type", "pos_order"), 1u);
        EXPECT_EQ(ofSale("payments", "reference_type", "pos_order"), 1u);
    }
}
