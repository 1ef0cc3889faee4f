/*
 * Drives ProductMoveService against stored products, variants, units and synced stock, then reads
 * the tables back. A move is first checked and converted into the product's unit, then written,
 * and then the quantities of its variant and template are worked out again. createMove does all of
 * this in one call, while checkMove, writeMove and recalculateInventory let a caller put the write
 * inside a larger unit of work. Refused moves must leave both the move table and the quantities as
 * they were.
 */
#include "core/common/pos_error.h"
#include "core/inventory/uom_category_error.h"
#include "stock_fixture.h"
#include "support/log_capture.h"

namespace {

using Options = ProductMoveService::MoveOptions;

class CreateMove : public StockFixture {
protected:
    // The name passed is "Tea" whatever the product id, so tests that sell other products should
    // not rely on the stored product_name.
    long long sale(long long productId, double quantity, const Options& options = {})
    {
        return moves.createMove(QStringLiteral("sale"), QStringLiteral("POS Sale"), productId, QStringLiteral("Tea"),
                                quantity, options);
    }
    Options inUnit(long long uomId)
    {
        Options o;
        o.uomId = uomId;
        return o;
    }
    Options ofVariant(long long variantId)
    {
        Options o;
        o.variantId = variantId;
        o.variantName = QStringLiteral("Tea L");
        return o;
    }
};

TEST_F(CreateMove, StoresTheRowInKeyOrderAndHandsOutTheNextId)
{
    put(kProducts, {product(1, "Tea", 0)});
    // No move date is given in the options, so move_date and created_at both take this fixed time.
    Clock::setFixed(QDateTime(QDate(2025, 1, 31), QTime(14, 5, 9, 123)));
    Options options;
    options.referenceId = 7;
    options.referenceName = QStringLiteral("Order 00007");
    EXPECT_EQ(moves.createMove(QStringLiteral("sale"), QStringLiteral("POS Sale: Mona"), 1, QStringLiteral("Tea"), -3,
                               options),
              1);
    const Json stored = rows(ProductMoveService::kTable).at(0);
    std::string keys;
    for (const auto& item : stored.items()) keys += item.key() + ",";
    EXPECT_EQ(keys,
              "id,external_id,product_id,product_name,variant_id,variant_name,quantity,move_type,reference_id,"
              "reference_name,notes,move_date,created_at,updated_at,");
    EXPECT_EQ(stored["quantity"], Json(-3.0));
    // The comparison above holds for an integer -3 as well, since JSON numbers compare by value.
    // This line pins down that a real is stored.
    EXPECT_TRUE(stored["quantity"].is_number_float());
    EXPECT_EQ(stored["reference_name"], "Order 00007");
    EXPECT_EQ(stored["move_date"], "2025-01-31T14:05:09.123");
    EXPECT_EQ(stored["created_at"], "2025-01-31T14:05:09.123");
    // A value that was not given is stored as null under its key and not left out, which the key
    // list above depends on.
    EXPECT_TRUE(stored["external_id"].is_null());

    // The next id follows the largest, whatever the gaps below it.
    put(ProductMoveService::kTable, {moveRow(3, 1, 1), moveRow(40, 1, 1), moveRow(7, 1, 1)});
    EXPECT_EQ(sale(1, -1), 41);
}

TEST_F(CreateMove, ConvertsTheQuantityIntoTheProductsUnit)
{
    const long long piece = unitId("Piece"), dozen = unitId("Dozen"), gram = unitId("Gram");
    const long long kilogram = unitId("Kilogram");
    put(kProducts, {product(1, "Tea", 0, piece), product(2, "Rice", 0, kilogram), product(3, "Loose", 0)});
    struct Case {
        const char* what;
        long long productId;
        double quantity;
        std::optional<long long> uomId;
        double stored;
    };
    // Three dozen out of a product kept in pieces is -3 × 12 = -36. For Rice, 1234 grams are 1.234
    // kilograms, stored as 1.23. An unknown unit id leaves the quantity as given, just as no unit
    // does.
    const std::vector<Case> cases{
        {"the product's own unit", 1, -3, piece, -3},
        {"no unit given", 1, -3, std::nullopt, -3},
        {"a bigger unit of its category", 1, -3, dozen, -36},
        {"a smaller unit, rounded to the product unit's step", 2, -1234, gram, -1.23},
        {"zero stays zero", 1, 0, dozen, 0},
        {"a unit id that names no unit", 1, -3, 999, -3},
        {"a template without a unit: the category's reference unit", 3, 2, dozen, 24},
    };
    for (const Case& c : cases) {
        Options options;
        options.uomId = c.uomId;
        const long long id = sale(c.productId, c.quantity, options);
        EXPECT_NEAR(row(ProductMoveService::kTable, id)["quantity"].get<double>(), c.stored, 1e-9) << c.what;
    }
}

TEST_F(CreateMove, WithoutATargetUnitMultipliesByTheRatioUnrounded)
{
    // A category without a reference unit, and a template without a unit.
    std::vector<Json> units = rows(UomConversionService::kUomTable);
    // The unit's rounding step of 0.01 would turn 0.333 into 0.33, so the expected -0.333 shows
    // that the step is not applied when there is no unit to convert into.
    units.push_back(Json{{"id", 500},
                         {"name", "Third"},
                         {"category_id", 77},
                         {"conversion_ratio", 0.333},
                         {"uom_type", "smaller"},
                         {"rounding", 0.01}});
    put(UomConversionService::kUomTable, units);
    put(kProducts, {product(1, "Loose", 0)});
    EXPECT_DOUBLE_EQ(row(ProductMoveService::kTable, sale(1, -1, inUnit(500)))["quantity"].get<double>(), -0.333);
}

TEST_F(CreateMove, RefusesAUnitOfAnotherCategoryBeforeWritingAnything)
{
    put(kProducts, {product(1, "Tea", 5, unitId("Piece"))});
    // The message is checked as well as the type, which EXPECT_THROW alone cannot do. An exception
    // of another type is not caught here and fails the test.
    try {
        moves.checkMove(QStringLiteral("sale"), std::nullopt, 1, QStringLiteral("Tea"), -2, inUnit(unitId("Kilogram")));
        ADD_FAILURE() << "checkMove accepted a unit of another category";
    } catch (const UomCategoryError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
            QStringLiteral("Cannot convert between different UOM categories: Kilogram")))
            << e.what();
    }
    EXPECT_THROW(sale(1, -2, inUnit(unitId("Kilogram"))), UomCategoryError);
    EXPECT_TRUE(rows(ProductMoveService::kTable).empty());
    // The quantity must still be 5: a recalculation over the empty move table would have set it to
    // 0.
    EXPECT_EQ(qtyOf(kProducts, 1), 5);
}

TEST_F(CreateMove, RefusesAVariantThatDoesNotExistBeforeWritingAnything)
{
    put(kProducts, {product(1, "Tea", 5)});
    // Only variant 11 exists, so a move for variant 12 has nothing to act on. The template exists
    // and could have been changed, which is why its quantity is checked too.
    put(kVariants, {variant(11, 1, "Tea L", 5)});
    try {
        sale(1, -1, ofVariant(12));
        ADD_FAILURE() << "createMove accepted an unknown variant";
    } catch (const PosError& e) {
        EXPECT_STREQ(e.what(), "Variant with id 12 not found");
    }
    EXPECT_TRUE(rows(ProductMoveService::kTable).empty());
    EXPECT_EQ(qtyOf(kProducts, 1), 5);
    EXPECT_EQ(qtyOf(kVariants, 11), 5);
}

TEST_F(CreateMove, AVariantTakesItsMovesAndItsTemplateTheSumOfItsVariants)
{
    put(kProducts, {product(1, "Tea", 0)});
    // Variant 12 has a quantity of 4 but no moves behind it. It keeps the 4 only because a move of
    // variant 11 does not recalculate its siblings.
    put(kVariants, {variant(11, 1, "Tea L", 0), variant(12, 1, "Tea S", 4)});
    // A template move without a variant counts for neither variant.
    put(ProductMoveService::kTable, {moveRow(1, 1, 10, 11), moveRow(2, 1, 100)});
    LogCapture log;
    sale(1, -3, ofVariant(11));
    // Variant 11 becomes 10 - 3 = 7, and the template 7 + 4 = 11. The template's own move of 100
    // goes into neither figure.
    EXPECT_EQ(qtyOf(kVariants, 11), 7);
    EXPECT_EQ(qtyOf(kVariants, 12), 4);
    EXPECT_EQ(qtyOf(kProducts, 1), 11);
    EXPECT_NE(row(kVariants, 11)["updated_at"], "2025-01-01T09:00:00.000");
    // The recalculation may change the quantity and the time stamp, but the other fields of the
    // row have to survive it.
    EXPECT_EQ(row(kProducts, 1)["list_price"], 10.0);
    EXPECT_EQ(pauses, std::vector<std::chrono::milliseconds>{ProductMoveService::kTemplatePause});
    EXPECT_TRUE(log.contains(QStringLiteral("🔵 _recalculateInventory called: productId=1, variantId=11")));
    EXPECT_TRUE(log.contains(QStringLiteral("🔵 Calculated total qty for variant 11: 7.0")));

    // A template move of a template with variants still takes the variants' sum.
    sale(1, -50);
    EXPECT_EQ(qtyOf(kProducts, 1), 11);
    EXPECT_EQ(pauses.size(), 1u);  // no variant, no pause
}

TEST_F(CreateMove, ATemplateWithoutVariantsTakesTheSumOfItsMoves)
{
    put(kProducts, {product(1, "Tea", 0), product(2, "Milk", 0)});
    put(ProductMoveService::kTable, {moveRow(1, 1, 10), moveRow(2, 2, 4), moveRow(3, 1, -2)});
    sale(1, -3);
    // Tea is 10 - 2 - 3 = 5. Milk has a move of 4 but stays at 0, because only the product of the
    // new move is recalculated.
    EXPECT_EQ(qtyOf(kProducts, 1), 5);
    EXPECT_EQ(qtyOf(kProducts, 2), 0);  // untouched
    // A product id that names no template stores the move and changes nothing.
    EXPECT_NO_THROW(sale(99, -1));
    EXPECT_EQ(rows(ProductMoveService::kTable).size(), 5u);
}

TEST_F(CreateMove, CloudStockKeepsTheVariantAndGivesATemplateWithoutVariantsItsWorkingFigure)
{
    put(kProducts, {product(1, "Tea", 0), product(2, "Milk", 0)});
    put(kVariants, {variant(11, 1, "Tea L", 9)});
    // The synced figures date from 09:00 and the sales below from 12:00 on the same day. The order
    // matters, since a sale is taken off a synced figure only when it was made after it.
    const QString synced = Time::toUtcIso(QDateTime(QDate(2025, 1, 31), QTime(9, 0)));
    put(WorkingStock::kStockTable, {stockRow(1, 1, 9, synced), stockRow(2, 2, 20, synced)});
    Options later = ofVariant(11);
    later.moveDate = QDateTime(QDate(2025, 1, 31), QTime(12, 0));
    LogCapture log;
    sale(1, -2, later);
    // The sale of 2 is stored, yet the variant stays at its synced 9 and is not set to -2, the sum
    // of its local moves.
    EXPECT_EQ(qtyOf(kVariants, 11), 9);
    EXPECT_TRUE(log.contains(QStringLiteral("🔵 Variant 11 is cloud-managed — keeping the synced qty")));
    EXPECT_EQ(qtyOf(kProducts, 1), 9);  // the sum of its variants

    // Cloud 20 plus the local sale made after the figure was taken.
    Options milk;
    milk.moveDate = later.moveDate;
    sale(2, -3, milk);
    EXPECT_EQ(qtyOf(kProducts, 2), 17);
}

TEST_F(CreateMove, AWriteInsideTheCallersUnitCommitsWithItOrNotAtAll)
{
    put(kProducts, {product(1, "Tea", 0)});
    // checkMove converts one dozen to -12 and returns the move without an id. Nothing is stored
    // until writeMove receives it, so the same checked move can be written more than once.
    const ProductMove first =
        moves.checkMove(QStringLiteral("sale"), std::nullopt, 1, QStringLiteral("Tea"), -1, inUnit(unitId("Dozen")));
    EXPECT_EQ(first.quantity, -12);
    EXPECT_FALSE(first.id.has_value());
    EXPECT_TRUE(rows(ProductMoveService::kTable).empty());

    // The exception leaves the callback after the write, so the unit rolls back and the error
    // still reaches the caller.
    EXPECT_THROW(store.inUnit({ProductMoveService::kTable, kProducts},
                              [&](StoreUnit& unit) {
                                  moves.writeMove(unit, first);
                                  throw PosError(QStringLiteral("the journal entry failed"));
                              }),
                 PosError);
    EXPECT_TRUE(rows(ProductMoveService::kTable).empty());

    // The second write already sees the first inside the open unit and gets id 2. Id 1 is free
    // again because the failed unit left no row. Braces evaluate their items from left to right,
    // so the order of the ids is certain.
    const std::vector<long long> ids = store.inUnit({ProductMoveService::kTable}, [&](StoreUnit& unit) {
        return std::vector<long long>{moves.writeMove(unit, first), moves.writeMove(unit, first)};
    });
    EXPECT_EQ(ids, (std::vector<long long>{1, 2}));
    // The unit covers the move table only, so the product's quantity is brought up to date
    // afterwards: two moves of -12 give -24.
    moves.recalculateInventory(1, std::nullopt);
    EXPECT_EQ(qtyOf(kProducts, 1), -24);
}

TEST_F(CreateMove, ListsMovesNewestFirstAndCountsThem)
{
    put(ProductMoveService::kTable,
        {moveRow(1, 1, 5, {}, "2025-01-01T10:00:00.000"), moveRow(2, 1, -2, {}, "2025-01-03T10:00:00.000"),
         moveRow(3, 1, 0, {}, "2025-01-02T10:00:00.000"), moveRow(4, 1, -1, {}, "2025-01-04T10:00:00.000")});
    std::vector<Json> stored = rows(ProductMoveService::kTable);
    // Moves 3 and 4 are given types of their own, which leaves move 1 as the one purchase and move
    // 2 as the one sale. Move 4 still adds its 1 to the outgoing total, 2 + 1 = 3, though no kind
    // counts it.
    stored[2]["move_type"] = "adjustment";
    stored[3]["move_type"] = "out";
    put(ProductMoveService::kTable, stored);

    std::vector<long long> order;
    for (const ProductMove& m : moves.getProductMoves()) order.push_back(*m.id);
    EXPECT_EQ(order, (std::vector<long long>{4, 2, 3, 1}));
    const auto sales = moves.getProductMoves(QStringLiteral("sale"));
    ASSERT_EQ(sales.size(), 1u);
    EXPECT_EQ(sales[0].id, 2);

    const auto stats = moves.getMoveStatistics();
    EXPECT_EQ(stats.totalMoves, 4);
    EXPECT_EQ(stats.totalIn, 5);
    EXPECT_EQ(stats.totalOut, 3);  // the move of 0 adds 0 here
    EXPECT_EQ(stats.netChange, 2);
    EXPECT_EQ(stats.purchaseCount, 1);
    EXPECT_EQ(stats.saleCount, 1);
    EXPECT_EQ(stats.adjustmentCount, 1);  // "out" counts in no kind

    // With no rows to sum, the statistics must come back as zeros and not as an error.
    put(ProductMoveService::kTable, {});
    const auto none = moves.getMoveStatistics();
    EXPECT_EQ(none.totalMoves, 0);
    EXPECT_EQ(none.totalIn + none.totalOut + none.netChange, 0);
}

}  // namespace
