/*
 * Tests the two stock repairs of the move service: recomputeProductQuantities, which sets the
 * stored quantities from the moves, and sanitizeMoves, which corrects moves that give a variant's
 * id as their product. Tests store products, variants and moves, run a pass, and check the rows,
 * the returned counts and the log lines. The order matters at start-up, because the rebuild can
 * credit a variant and its template only once the move names them properly.
 */
#include "core/common/format_error.h"
#include "core/inventory/inventory_registration.h"
#include "stock_fixture.h"
#include "support/log_capture.h"

namespace {

class Rebuild : public StockFixture {};

TEST_F(Rebuild, WithoutMovesEveryQuantityGoesToZeroAndRowsWithinTheThresholdStay)
{
    // With no moves the target is 0 throughout. Tea (4) and Tea S (2) are rewritten; Milk is off
    // by 0.001 and Tea L by -0.0005, which the threshold lets stand, and Rice is at 0 already.
    put(kProducts, {product(1, "Tea", 4), product(2, "Milk", 0.001), product(3, "Rice", 0)});
    put(kVariants, {variant(11, 1, "Tea L", -0.0005), variant(12, 1, "Tea S", 2)});
    LogCapture log;
    const auto result = moves.recomputeProductQuantities();
    EXPECT_EQ(result.productsUpdated, 1);
    EXPECT_EQ(result.variantsUpdated, 1);
    EXPECT_EQ(qtyOf(kProducts, 1), 0);
    EXPECT_EQ(qtyOf(kProducts, 2), 0.001);
    EXPECT_EQ(qtyOf(kVariants, 11), -0.0005);
    EXPECT_EQ(qtyOf(kVariants, 12), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("🔧 Product 1 (\"Tea\"): 4.0 -> 0.0")));
    EXPECT_TRUE(log.contains(QStringLiteral("🔧 Variant 12 (\"Tea S\"): 2.0 -> 0.0")));
    EXPECT_TRUE(log.contains(QStringLiteral("✅ Recalculation complete. Products updated: 1, Variants updated: 1")));

    // A second run finds nothing to change.
    const auto again = moves.recomputeProductQuantities();
    EXPECT_EQ(again.productsUpdated + again.variantsUpdated, 0);
}

TEST_F(Rebuild, ADifferenceAboveTheThresholdIsRewritten)
{
    // Both targets are 1. The difference of 0.0011 is above the threshold of 0.001 and is written;
    // 1.001 stays as it is.
    put(kProducts, {product(1, "Tea", 1.0011), product(2, "Milk", 1.001)});
    put(ProductMoveService::kTable, {moveRow(1, 1, 1), moveRow(2, 2, 1)});
    EXPECT_EQ(moves.recomputeProductQuantities().productsUpdated, 1);
    EXPECT_EQ(qtyOf(kProducts, 1), 1);
    EXPECT_EQ(qtyOf(kProducts, 2), 1.001);
}

TEST_F(Rebuild, TemplatesTakeAllTheirMovesAndVariantsTheirOwn)
{
    put(kProducts, {product(1, "Tea", 50), product(2, "Milk", 50)});
    put(kVariants, {variant(11, 1, "Tea L", 50), variant(12, 1, "Tea S", 50)});
    // Tea gets 10 - 3 + 5 + 2 = 14, where the last 2 names no variant. Tea L gets 10 - 3 = 7 and
    // Tea S 5. The 50 stored before plays no part in the sums.
    put(ProductMoveService::kTable,
        {moveRow(1, 1, 10, 11), moveRow(2, 1, -3, 11), moveRow(3, 1, 5, 12), moveRow(4, 1, 2), moveRow(5, 2, 7)});
    moves.recomputeProductQuantities();
    EXPECT_EQ(qtyOf(kProducts, 1), 14);  // its variants' moves and its own
    EXPECT_EQ(qtyOf(kProducts, 2), 7);
    EXPECT_EQ(qtyOf(kVariants, 11), 7);
    EXPECT_EQ(qtyOf(kVariants, 12), 5);
}

TEST_F(Rebuild, ChangesOnlyTheQuantityOfTheRowsThatDiffer)
{
    // The key unknown to the service shows that the rebuild keeps the rest of the stored row and
    // does not write it anew from the fields it knows.
    Json tea = product(1, "Tea", 3);
    tea["custom_key"] = "kept";
    put(kProducts, {tea, product(2, "Milk", 7)});
    put(kVariants, {variant(11, 1, "Tea L", 3)});
    put(ProductMoveService::kTable, {moveRow(1, 1, 5, 11), moveRow(2, 2, 7)});
    // A price and a name changed since the quantities were last rebuilt.
    Json changedTea = row(kProducts, 1);
    changedTea["list_price"] = 12.5;
    store.replaceRecord(kProducts, 1, changedTea);
    store.mergeRecord(kVariants, 11, Json{{"name", "Tea Large"}});

    moves.recomputeProductQuantities();
    const Json storedTea = row(kProducts, 1);
    EXPECT_EQ(storedTea["qty_available"], 5.0);
    EXPECT_EQ(storedTea["list_price"], 12.5);
    EXPECT_EQ(storedTea["custom_key"], "kept");
    EXPECT_EQ(storedTea["updated_at"], "2025-01-01T09:00:00.000");
    EXPECT_EQ(row(kVariants, 11)["name"], "Tea Large");
    EXPECT_EQ(row(kVariants, 11)["qty_available"], 5.0);
    // Milk already matches its single move of 7, so the row must come back exactly as it was put.
    EXPECT_EQ(row(kProducts, 2), product(2, "Milk", 7));
}

TEST_F(Rebuild, ACloudManagedTemplateTakesItsWorkingFigureAndItsVariantsStay)
{
    put(kProducts, {product(1, "Tea", 0), product(2, "Milk", 0)});
    put(kVariants, {variant(11, 1, "Tea L", 6), variant(21, 2, "Milk 1L", 0)});
    // A local time, stored as UTC below, while the moves carry local times. Both must be brought
    // to the same base for 10:05 to fall after the figure.
    const QDateTime taken(QDate(2025, 1, 31), QTime(10, 0));
    put(WorkingStock::kStockTable, {stockRow(1, 1, 10, Time::toUtcIso(taken))});
    // Move 1 comes five minutes after the cloud figure. Move 3 is dated before it and names Order
    // 1, which the log below gives seq 3, under the 9 recorded as reflected. Milk has no cloud
    // figure and takes its move as usual.
    put(ProductMoveService::kTable, {moveRow(1, 1, -2, 11, "2025-01-31T10:05:00.000"), moveRow(2, 2, 4, 21),
                                     moveRow(3, 1, 50, 11, "2025-01-31T09:00:00.000", "Order 1")});
    store.setMigrationState(QString::fromLatin1(WorkingStock::kReflectsSeqKey), QStringLiteral("9"));
    put(WorkingStock::kCloudLogTable, {paidOperation(1, 3, "Order 1")});

    moves.recomputeProductQuantities();
    EXPECT_EQ(qtyOf(kProducts, 1), 8);  // 10, less the sale after the figure; the reflected sale left out
    // The moves of Tea L add up to 48, but a variant of a cloud-managed template keeps its stored
    // 6.
    EXPECT_EQ(qtyOf(kVariants, 11), 6);
    EXPECT_EQ(qtyOf(kProducts, 2), 4);
    EXPECT_EQ(qtyOf(kVariants, 21), 4);

    // Without cloud stock the same template takes its moves.
    put(WorkingStock::kStockTable, {});
    moves.recomputeProductQuantities();
    EXPECT_EQ(qtyOf(kProducts, 1), 48);
    EXPECT_EQ(qtyOf(kVariants, 11), 48);
}

TEST_F(Rebuild, AnUnreadableRowFailsBeforeAnythingIsWritten)
{
    put(kProducts, {product(1, "Tea", 3)});
    Json bad = moveRow(2, 1, 1);
    bad["quantity"] = "lots";
    put(ProductMoveService::kTable, {moveRow(1, 1, 1), bad});
    EXPECT_THROW(moves.recomputeProductQuantities(), FormatError);
    // The first move is readable and would have set Tea to 1; the 3 shows that all moves are read
    // before the first write.
    EXPECT_EQ(qtyOf(kProducts, 1), 3);

    // The moves are readable again, so this second failure comes from the product with the text
    // id, although Tea stands before it.
    put(ProductMoveService::kTable, {moveRow(1, 1, 1)});
    Json textId = product(2, "Milk", 3);
    textId["id"] = "two";
    put(kProducts, {product(1, "Tea", 3), textId});
    EXPECT_THROW(moves.recomputeProductQuantities(), FormatError);
    EXPECT_EQ(qtyOf(kProducts, 1), 3);
}

class Sanitize : public StockFixture {};

TEST_F(Sanitize, AMoveNamingAVariantBecomesAMoveOfItsTemplate)
{
    put(kProducts, {product(1, "Tea", 0), product(12, "Sugar", 0)});
    // The builder takes a template id as a number, so the null is set afterwards. It makes a known
    // variant with no template to send a move to.
    Json orphan = variant(30, 0, "Orphan", 0);
    orphan["product_tmpl_id"] = nullptr;
    put(kVariants, {variant(11, 1, "Tea L", 0), variant(12, 1, "Tea S", 0), orphan});
    Json named = moveRow(3, 11, -1, 99);
    named["variant_name"] = "Large tea";
    // Move 1 is right already. Moves 2 and 3 name variant 11 as their product and can be repaired.
    // Move 4 names 12, which is both a product and a variant, move 5 an id that is neither, and
    // move 6 the variant without a template.
    put(ProductMoveService::kTable,
        {moveRow(1, 1, 5, 11), moveRow(2, 11, -2), named, moveRow(4, 12, 1), moveRow(5, 77, 1), moveRow(6, 30, 1)});

    LogCapture log;
    EXPECT_EQ(moves.sanitizeMoves(), 2);
    const std::vector<Json> stored = rows(ProductMoveService::kTable);
    EXPECT_EQ(stored[0], moveRow(1, 1, 5, 11));
    EXPECT_EQ(stored[1]["product_id"], 1);
    EXPECT_EQ(stored[1]["variant_id"], 11);
    EXPECT_EQ(stored[1]["variant_name"], "Tea L");
    EXPECT_EQ(stored[2]["product_id"], 1);
    EXPECT_EQ(stored[2]["variant_id"], 11);  // the former product id, over the one it had
    // A variant name already on the move is kept; the stored name is filled in where there was
    // none, as on move 2.
    EXPECT_EQ(stored[2]["variant_name"], "Large tea");
    EXPECT_EQ(stored[3], moveRow(4, 12, 1));  // 12 is a template as well: a template id
    EXPECT_EQ(stored[4], moveRow(5, 77, 1));
    EXPECT_EQ(stored[5], moveRow(6, 30, 1));
    EXPECT_TRUE(log.contains(QStringLiteral("🔧 Fixing Move 2: productId 11 -> 1 (Variant is Tea L)")));
    EXPECT_TRUE(
        log.contains(QStringLiteral("⚠️ Move 5 points to unknown productId 77 (not a product, not a variant)")));
    EXPECT_TRUE(
        log.contains(QStringLiteral("⚠️ Move 6 points to known variant 30, but variant has no template ID!")));
    EXPECT_TRUE(log.contains(QStringLiteral("✅ sanitizeMoves: Fixed 2 malformed moves")));

    // The repaired moves now count for the variant and its template.
    moves.recomputeProductQuantities();
    // 5 - 2 - 1 = 2 for the variant, and the same for its template, which has no other moves.
    EXPECT_EQ(qtyOf(kVariants, 11), 2);
    EXPECT_EQ(qtyOf(kProducts, 1), 2);

    EXPECT_EQ(moves.sanitizeMoves(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("✅ sanitizeMoves: No malformed moves found")));
}

TEST_F(Sanitize, AProductIdThatIsNotAnIntegerFailsBeforeAnythingIsWritten)
{
    put(kProducts, {product(1, "Tea", 0)});
    put(kVariants, {variant(11, 1, "Tea L", 0)});
    Json bad = moveRow(2, 1, 1);
    bad["product_id"] = "1";
    put(ProductMoveService::kTable, {moveRow(1, 11, 1), bad});
    EXPECT_THROW(moves.sanitizeMoves(), FormatError);
    // Move 1 could be repaired, but the text id on move 2 stops the pass first, so the stored row
    // still names 11.
    EXPECT_EQ(rows(ProductMoveService::kTable)[0], moveRow(1, 11, 1));
}

TEST_F(Sanitize, StartUpRunsTheRepairThenTheRebuild)
{
    put(kProducts, {product(1, "Tea", 0)});
    put(kVariants, {variant(11, 1, "Tea L", 0)});
    put(ProductMoveService::kTable, {moveRow(1, 11, 4)});
    const auto repairs = InventoryRegistration::stockRepairs(moves);
    // Fatal, because the lines below index both entries.
    ASSERT_EQ(repairs.size(), 2u);
    EXPECT_EQ(repairs[0].first, QStringLiteral("sanitize moves"));
    EXPECT_EQ(repairs[1].first, QStringLiteral("recompute product quantities"));
    // In the reverse order the rebuild would find a move for product 11, which is no template, and
    // both quantities would stay 0 instead of reaching 4.
    for (const auto& [name, run] : repairs) run();
    EXPECT_EQ(qtyOf(kVariants, 11), 4);
    EXPECT_EQ(qtyOf(kProducts, 1), 4);
}

}  // namespace
