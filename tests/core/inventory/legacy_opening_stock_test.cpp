/*
 * Checks that quantities found in old table files survive the first start, even though stock is
 * rebuilt from moves. The test plants JSON files in the data folder, starts the store, runs the
 * stock repairs, and compares each quantity with the planted one. It then looks at the opening
 * moves recorded to make up the difference, and starts the store again to see that none is added
 * twice.
 */
#include "core/data/simple_database_service.h"
#include "core/inventory/inventory_registration.h"
#include "core/inventory/inventory_services.h"
#include "core/inventory/opening_stock.h"
#include "core/inventory/product_move_service.h"
#include "support/startup_repairs_scope.h"
#include "support/test_files.h"
#include "support/test_graph.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// A data folder of legacy table files, as an older version of the program
// left it, opened by a store with the inventory's start-up step registered.
class LegacyOpeningStock : public ::testing::Test {
protected:
    // Declared before the graph so that the step is registered before the store is built, and
    // stays registered until the store is gone.
    StartupRepairsScope repairs{&InventoryRegistration::registerOpeningStock};
    TestGraph<InventoryServices> graph;
    SimpleDatabaseService& store = graph.store;

    // Call this before startUp(), which is when the files are read. A failed assertion in here
    // leaves only this helper, not the test that called it.
    void plant(const char* table, const Json& rows)
    {
        const QString folder = graph.home.dataDir();
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(TestFiles::write(folder + "/" + table + ".json", QByteArray::fromStdString(rows.dump())));
    }

    // The tables are imported first; the repairs then work on the imported rows.
    void startUp()
    {
        store.initialize();
        for (const auto& [name, run] : InventoryRegistration::stockRepairs(graph.productMoves)) run();
    }

    double qty(const char* table, long long id)
    {
        // The odd default makes a lost row or a missing quantity fail the comparison, where 0
        // could pass for Rice.
        return store.findRecord(table, id).value_or(Json::object()).value("qty_available", -999.0);
    }
    std::vector<Json> openingMoves()
    {
        std::vector<Json> found;
        for (Json& move : store.readTable(ProductMoveService::kTable)) {
            // Opening moves are told apart by their note alone. A move without a note reads as
            // null here and does not match.
            if (move.value("notes", Json()) == OpeningStock::kLegacyNotes) found.push_back(std::move(move));
        }
        return found;
    }
};

TEST_F(LegacyOpeningStock, TheRebuildAfterTheImportKeepsTheImportedQuantities)
{
    // Tea's 8 is the sum of its two variants below, 3 and 5. Rice has nothing to record, and
    // Sugar's quantity is below zero.
    plant("products", Json::array({
                          {{"id", 1}, {"name", "Tea"}, {"qty_available", 8}},
                          {{"id", 2}, {"name", "Milk"}, {"qty_available", 2.5}},
                          {{"id", 3}, {"name", "Rice"}, {"qty_available", 0}},
                          {{"id", 4}, {"name", "Salt"}, {"qty_available", 6}},
                          {{"id", 5}, {"name", "Sugar"}, {"qty_available", -1}},
                      }));
    plant("product_variants", Json::array({
                                  {{"id", 11}, {"product_tmpl_id", 1}, {"name", "Tea L"}, {"qty_available", 3}},
                                  {{"id", 12}, {"product_tmpl_id", 1}, {"name", "Tea S"}, {"qty_available", 5}},
                              }));
    // Salt's imported moves give 4 of its 6.
    plant("product_moves", Json::array({{{"id", 7},
                                         {"product_id", 4},
                                         {"product_name", "Salt"},
                                         {"quantity", 4},
                                         {"move_type", "purchase"},
                                         {"move_date", "2024-12-01T09:00:00.000"}}}));
    startUp();

    const std::vector<std::pair<const char*, long long>> rows{
        {"products", 1}, {"products", 2},          {"products", 3},         {"products", 4},
        {"products", 5}, {"product_variants", 11}, {"product_variants", 12}};
    // These are the planted quantities, in the order of the rows above.
    const std::vector<double> expected{8, 2.5, 0, 6, -1, 3, 5};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].first + std::string(" ") + std::to_string(rows[i].second));
        EXPECT_EQ(qty(rows[i].first, rows[i].second), expected[i]);
    }

    // One adjustment move per quantity the moves did not give: Tea's through its variants.
    const std::vector<Json> opening = openingMoves();
    // The five are Tea L with 3, Tea S with 5, Milk with 2.5, Salt with 2 and Sugar with -1. Rice,
    // at 0, gets none.
    ASSERT_EQ(opening.size(), 5u);
    for (const Json& move : opening) {
        EXPECT_EQ(move["move_type"], "adjustment");
        // New ids continue after the imported move, which holds 7.
        EXPECT_GT(move["id"].get<long long>(), 7);
    }
    EXPECT_EQ(opening[0]["product_id"], 1);
    EXPECT_EQ(opening[0]["product_name"], "Tea");
    EXPECT_EQ(opening[0]["variant_id"], 11);
    EXPECT_EQ(opening[0]["variant_name"], "Tea L");
    EXPECT_EQ(opening[3]["product_id"], 4);
    // Salt is stored as 6 and its purchase gives 4, so the opening move brings the remaining 2.
    EXPECT_EQ(opening[3]["quantity"], 2.0);

    // The next start records nothing again.
    store.prepareForRestore();
    // Closing and opening the same store stands in for the next start of the program.
    store.reinitializeAfterRestore();
    EXPECT_EQ(openingMoves().size(), 5u);
}

}  // namespace
