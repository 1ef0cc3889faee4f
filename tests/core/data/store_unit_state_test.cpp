/*
 * Checks that a migration state key written inside a unit of the store shares the fate of the rows
 * written beside it. A unit whose callback throws leaves neither, and one that returns leaves
 * both. The same writes run twice on one store, first failing, then succeeding.
 */
#include "core/common/pos_error.h"
#include "core/data/branch_context.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"
#include "support/temp_data_folder.h"

#include <gtest/gtest.h>

namespace {

TEST(StoreUnitState, AMigrationStateKeySetInAUnitCommitsWithItsRowsOrNotAtAll)
{
    TempDataFolder home;
    SimpleDatabaseService store(home.dataDir());
    EXPECT_THROW(store.inUnit({"pos_orders"},
                              [](StoreUnit& unit) {
                                  unit.table("pos_orders").append(Json{{"id", 1}});
                                  unit.setMigrationState("pos_orders_mark", "1");
                                  // Read back before the unit ends, so the unit must see its own
                                  // uncommitted write.
                                  EXPECT_EQ(unit.migrationState("pos_orders_mark"), "1");
                                  throw PosError(QStringLiteral("a later step failed"));
                              }),
                 PosError);
    EXPECT_FALSE(store.migrationState("pos_orders_mark").has_value());
    EXPECT_EQ(store.countRecords("pos_orders"), 0u);

    store.inUnit({"pos_orders"}, [](StoreUnit& unit) {
        // Uses id 1 again, which is free because the failed unit left no row.
        unit.table("pos_orders").append(Json{{"id", 1}});
        unit.setMigrationState("pos_orders_mark", "1");
    });
    EXPECT_EQ(store.migrationState("pos_orders_mark"), "1");
    EXPECT_EQ(store.countRecords("pos_orders"), 1u);
}

}  // namespace
