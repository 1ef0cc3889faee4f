/*
 * Tests the start-up repairs when earlier passes have left a mark, the largest move id they had
 * looked at. With a mark in place a pass handles newer moves, and a write that could change the
 * outcome for older ones removes the mark, so that the next pass goes over all moves. The fixture
 * stores a small stock and runs the repairs once; the tests then write something, look at the
 * marks, run the repairs again and let the full passes confirm that nothing is left to do.
 */
#include "core/data/repair_marks.h"
#include "core/inventory/inventory_registration.h"
#include "stock_fixture.h"
#include "support/log_capture.h"

#include <functional>

namespace {

// The start-up repairs after a first pass left their marks: whatever was
// written since, their results are those of the full passes over every move.
class RepairsSinceLastPass : public StockFixture {
protected:
    const QString movesKey = QString::fromLatin1(RepairMarks::kStockMovesChecked);
    const QString quantitiesKey = QString::fromLatin1(RepairMarks::kStockQuantitiesChecked);

    void SetUp() override
    {
        StockFixture::SetUp();
        put(kProducts, {product(1, "Tea", 0), product(2, "Milk", 0), product(3, "Rice", 0)});
        put(kVariants, {variant(11, 1, "Tea L", 0), variant(12, 1, "Tea S", 0)});
        // SetUp is called again for each case in one test, and one of those cases stores a cloud
        // figure, so the table is cleared here.
        put(WorkingStock::kStockTable, {});
        // Move 4 names a product that does not exist (yet).
        put(ProductMoveService::kTable,
            {moveRow(1, 1, 5, 11), moveRow(2, 1, 2, 12), moveRow(3, 2, 9), moveRow(4, 40, 1)});
        // Sets Tea to 5 + 2 = 7, Tea L to 5, Tea S to 2 and Milk to 9, and leaves both marks at 4.
        startUp();
    }

    void startUp()
    {
        for (const auto& [name, run] : InventoryRegistration::stockRepairs(moves)) run();
    }

    std::optional<QString> mark(const QString& key) { return store.migrationState(key); }

    // Products, variants and moves as stored now.
    Json everything()
    {
        return Json{
            {"products", rows(kProducts)}, {"variants", rows(kVariants)}, {"moves", rows(ProductMoveService::kTable)}};
    }

    // The full passes over every move find nothing left to change.
    void expectFullPassesAgree()
    {
        // Comparing the stored tables as well as the counts also catches a change that a pass made
        // but did not report.
        const Json after = everything();
        EXPECT_EQ(moves.sanitizeMoves(), 0);
        const auto rebuilt = moves.recomputeProductQuantities();
        EXPECT_EQ(rebuilt.productsUpdated + rebuilt.variantsUpdated, 0);
        EXPECT_EQ(everything(), after);
    }
};

TEST_F(RepairsSinceLastPass, TheFirstPassLeavesTheLargestMoveIdAndTheNextLooksAtNewMovesOnly)
{
    EXPECT_EQ(mark(movesKey), QStringLiteral("4"));
    EXPECT_EQ(mark(quantitiesKey), QStringLiteral("4"));
    EXPECT_EQ(qtyOf(kProducts, 1), 7);
    EXPECT_EQ(qtyOf(kVariants, 11), 5);

    // A sale: its move, then the lowered figure the till writes at once.
    moves.createMove(QStringLiteral("sale"), std::nullopt, 2, QStringLiteral("Milk"), -3);
    // The figure already holds the sale: 9 - 3 = 6. A pass that applied the new move on top of it
    // would end at 3.
    store.mergeRecord(kProducts, 2, Json{{"qty_available", 6.0}});
    LogCapture log;
    startUp();
    EXPECT_TRUE(log.contains(QStringLiteral("🔧 recomputeProductQuantities: 1 moves since move 4")));
    EXPECT_FALSE(log.contains(QStringLiteral("⚠️ Move 4 points to unknown productId 40")));  // looked at before
    EXPECT_EQ(mark(movesKey), QStringLiteral("5"));
    EXPECT_EQ(mark(quantitiesKey), QStringLiteral("5"));
    EXPECT_EQ(qtyOf(kProducts, 2), 6);
    expectFullPassesAgree();
}

TEST_F(RepairsSinceLastPass, EveryWriteSinceGivesTheResultsOfTheFullPasses)
{
    struct Case {
        const char* name;
        std::function<void(SimpleDatabaseService&)> write;
        bool movesMarkKept;
        bool quantitiesMarkKept;
    };
    // The flags tell whether each mark survives the write itself. An appended move has a higher id
    // than the mark and is picked up anyway. An edited stock figure drops the quantities mark
    // alone. Adding variant 40 must drop the moves mark too, since move 4, which names 40, was
    // passed over before and can now be repaired.
    const std::vector<Case> cases{
        {"a price changed",
         [](SimpleDatabaseService& s) {
             s.mergeRecord(kProducts, 1, Json{{"list_price", 11.0}});
         },
         true, true},
        {"a move naming a variant appended",
         [](SimpleDatabaseService& s) { s.appendRecords(ProductMoveService::kTable, {moveRow(5, 12, 4)}); }, true,
         true},
        {"a quantity edited with the name",
         [](SimpleDatabaseService& s) {
             s.mergeRecord(kProducts, 3, Json{{"name", "Basmati"}, {"qty_available", 8.0}});
         },
         true, false},
        {"a product added with stock",
         [](SimpleDatabaseService& s) { s.appendRecords(kProducts, {product(4, "Salt", 3)}); }, true, false},
        {"a move removed", [](SimpleDatabaseService& s) { s.deleteRecord(ProductMoveService::kTable, 3); }, false,
         false},
        {"a move changed",
         [](SimpleDatabaseService& s) {
             s.mergeRecord(ProductMoveService::kTable, 3, Json{{"quantity", 1.0}});
         },
         false, false},
        {"a cloud figure arrived",
         [](SimpleDatabaseService& s) {
             s.writeTable(WorkingStock::kStockTable, {stockRow(1, 2, 20, QStringLiteral("2025-01-01T00:00:00"))});
         },
         true, false},
        {"the variant an unknown move names added",
         [](SimpleDatabaseService& s) { s.appendRecords(kVariants, {variant(40, 3, "Rice 5kg", 0)}); }, false, false},
        {"a variant moved to another template",
         [](SimpleDatabaseService& s) {
             s.mergeRecord(kVariants, 12, Json{{"product_tmpl_id", 3}});
         },
         false, false},
        {"a template removed", [](SimpleDatabaseService& s) { s.deleteRecord(kProducts, 2); }, false, true},
        {"the products written whole",
         [](SimpleDatabaseService& s) {
             s.writeTable(kProducts, {product(1, "Tea", 1), product(2, "Milk", 1)});
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from the same rows and fresh marks, so that the order of the cases does
        // not matter.
        SetUp();
        c.write(store);
        // The marks are read before startUp, which writes them again.
        EXPECT_EQ(mark(movesKey).has_value(), c.movesMarkKept);
        EXPECT_EQ(mark(quantitiesKey).has_value(), c.quantitiesMarkKept);
        startUp();
        // After the appended move this is 5; after move 3 is removed it is still 4.
        EXPECT_EQ(mark(movesKey), QString::number(store.largestId(ProductMoveService::kTable)));
        expectFullPassesAgree();
    }
}

TEST_F(RepairsSinceLastPass, AMarkThatIsNoMoveIdMeansEveryMoveIsLookedAtAgain)
{
    // What a pass that did not end leaves behind.
    store.setMigrationState(quantitiesKey, QStringLiteral("looking 1.1"));
    store.mergeRecord(kProducts, 3, Json{{"qty_available", 2.0}});
    LogCapture log;
    startUp();
    EXPECT_TRUE(log.contains(QStringLiteral("🔧 recomputeProductQuantities: Starting full inventory recalculation...")));
    EXPECT_EQ(qtyOf(kProducts, 3), 0);
    EXPECT_EQ(mark(quantitiesKey), QStringLiteral("4"));
}

}  // namespace
