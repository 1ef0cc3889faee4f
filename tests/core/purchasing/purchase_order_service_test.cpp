/*
 * Checks that appendBill, run inside a store unit over the service's tables, gives a raw bill row
 * the next id and a matching number.
 */
#include "core/purchasing/purchase_order_service.h"
#include "core/data/branch_context.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"
#include "support/temp_data_folder.h"

#include <gtest/gtest.h>

namespace {

TEST(PurchaseOrderServiceTest, BillsTakeTheNextIdAndItsName)
{
    TempDataFolder home;
    SimpleDatabaseService store(home.dataDir());
    store.initialize();
    const Json bill{{"id", 500}, {"name", "mine"}, {"partner_id", 9}, {"state", "received"}};
    const auto append = [&] {
        return store.inUnit(PurchaseOrderService::unitTables(),
                            [&](StoreUnit& unit) { return PurchaseOrderService::appendBill(unit, bill); });
    };

    // The id 500 and name "mine" are overwritten, while the other keys are stored as given.
    EXPECT_EQ(append(), 1);
    EXPECT_EQ(store.findRecord(PurchaseOrderService::kTable, 1).value(),
              (Json{{"id", 1}, {"name", "BILL/001"}, {"partner_id", 9}, {"state", "received"}}));
    // The next id follows the largest, 41, not the row count, which would give 3. Numbers are
    // padded to three digits and simply grow beyond that.
    store.appendRecords(PurchaseOrderService::kTable, {Json{{"id", 41}, {"name", "BILL/041"}}});
    EXPECT_EQ(append(), 42);
    EXPECT_EQ(store.findRecord(PurchaseOrderService::kTable, 42).value()["name"], "BILL/042");
    EXPECT_EQ(PurchaseOrderService::billName(1000), "BILL/1000");
}

}  // namespace
