/*
 * Exercises how a catalogue entry becomes a cart line and how that line joins an order.
 * lineFromEntry builds the line, mergeTarget looks for a line that can take it, and addItem
 * returns a CartChange. That change holds either a new order with the selected line or no order
 * and a message. The entries and orders come from the cart fixture, and the order passed in is a
 * plain value that the tests set up first.
 */
#include "core/till/cart_lines.h"
#include "cart_fixture.h"
#include "core/common/time.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace CartFixture;

namespace {

TEST(CartLines, ANewLineTakesTheEntry)
{
    // The line is stamped with the clock's time, so the clock has to stand still for createdAt to
    // equal a later Clock::now(). The reset at the end keeps the fixed time out of tests that run
    // afterwards in the same process.
    Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    Json entry = product(5, "Tea", 4.5);
    entry["tax_rate"] = 15.0;
    entry["tax_included"] = true;
    entry["min_sale_price"] = 4.0;
    // The variant text follows the order given here, Size before Colour, rather than the alphabet.
    entry["attributes"] = Json{{"Size", "L"}, {"Colour", "Red"}};
    entry["_selected_uom_id"] = 2;
    entry["_selected_uom_name"] = "Dozen";
    const PosOrderLine line = CartLines::lineFromEntry(entry, 2);
    EXPECT_EQ(line.productId, 5);
    EXPECT_EQ(line.productName, "Tea");
    EXPECT_DOUBLE_EQ(line.qty, 2);
    EXPECT_DOUBLE_EQ(line.priceUnit, 4.5);
    EXPECT_DOUBLE_EQ(line.priceSubtotalIncl, 9);
    // The price includes the 15% tax, so the net amount is 9 / 1.15 = 7.826, rounded to 7.83.
    EXPECT_DOUBLE_EQ(line.priceSubtotal, 7.83);
    EXPECT_EQ(line.variantInfo, "Size: L, Colour: Red");
    EXPECT_EQ(line.minPrice, 4.0);
    EXPECT_EQ(line.uomId, 2);
    EXPECT_EQ(line.uomName, "Dozen");
    EXPECT_EQ(line.categId, 3);
    EXPECT_EQ(line.discountType, "percent");
    // A line fresh from the catalogue has no identity yet and points at no earlier sale; these
    // optional fields must be unset, not zero or empty.
    EXPECT_FALSE(line.id || line.orderId || line.note || line.refundedOrderLineId || line.stockOverride);
    EXPECT_EQ(line.createdAt, Clock::now());
    Clock::reset();
}

// Two lines are the same goods when product id, name, unit and variant text agree. Price and
// discount are left out of that comparison, while a negative quantity or a link to a sold line
// rules a merge out.
TEST(CartLines, MergesOnlyIntoTheSameGoodsOfASaleLine)
{
    const Json tea = product(5, "Tea", 4);
    PosOrderLine existing = CartLines::lineFromEntry(tea, 1);
    struct Case {
        const char* name;
        std::function<void(PosOrderLine&)> change;  // made to the line in the cart
        bool merges;
    };
    const std::vector<Case> cases{
        {"same product, unit and variant", [](PosOrderLine&) {}, true},
        {"a price set by hand does not matter", [](PosOrderLine& l) { l.priceUnit = 3; }, true},
        {"a discount does not matter", [](PosOrderLine& l) { l.discount = 10; }, true},
        {"another name (renamed product)", [](PosOrderLine& l) { l.productName = "Old tea"; }, false},
        {"another product id", [](PosOrderLine& l) { l.productId = 6; }, false},
        {"another unit", [](PosOrderLine& l) { l.uomId = 2; }, false},
        {"a line without unit", [](PosOrderLine& l) { l.uomId.reset(); }, false},
        {"another variant text", [](PosOrderLine& l) { l.variantInfo = "Size: L"; }, false},
        {"a refund line", [](PosOrderLine& l) { l.qty = -1; }, false},
        {"a line that names a sold line", [](PosOrderLine& l) { l.refundedOrderLineId = 40; }, false},
    };
    for (const auto& c : cases) {
        // Each case changes its own copy, so the changes do not add up from one case to the next.
        PosOrderLine inCart = existing;
        c.change(inCart);
        const auto target = CartLines::mergeTarget({inCart}, CartLines::lineFromEntry(tea, 1));
        EXPECT_EQ(target.has_value(), c.merges) << c.name;
    }

    // The first matching line takes it, after lines that do not match.
    PosOrderLine refund = existing;
    refund.qty = -1;
    refund.refundedOrderLineId = 40;
    // The refund at index 0 is passed over, and of the two equal lines at 1 and 2 the lower index
    // wins.
    EXPECT_EQ(CartLines::mergeTarget({refund, existing, existing}, existing), 1u);
    // A refund line is never merged anywhere.
    EXPECT_FALSE(CartLines::mergeTarget({existing}, refund));
}

TEST(CartLines, AddingTwiceGivesOneLineAtTheCataloguePriceKeepingTheDiscount)
{
    const Json tea = product(5, "Tea", 4);
    PosOrder order = withItems({{tea, 1}});
    // These values differ from what the entry would give, which shows what a merge keeps (id and
    // discount) and what it takes anew (the price).
    order.lines[0].priceUnit = 3;
    order.lines[0].discount = 10;
    order.lines[0].note = QStringLiteral("no sugar");
    order.lines[0].id = 11;
    // Without a quantity here or in the entry one piece is added, so the line goes from 1 to 2.
    const CartChange change = CartLines::addItem(order, tea, std::nullopt);
    ASSERT_TRUE(change.order);
    ASSERT_EQ(change.order->lines.size(), 1u);
    const PosOrderLine& line = change.order->lines[0];
    EXPECT_EQ(line.id, 11);
    EXPECT_DOUBLE_EQ(line.qty, 2);
    EXPECT_DOUBLE_EQ(line.priceUnit, 4);
    EXPECT_DOUBLE_EQ(line.discount, 10);
    // Two at the catalogue price of 4 make 8, less the kept 10% discount is 7.2. The hand-set
    // price of 3 would have given 5.4.
    EXPECT_DOUBLE_EQ(line.priceSubtotalIncl, 7.2);
    EXPECT_DOUBLE_EQ(change.order->amountTotal, 7.2);
    EXPECT_EQ(change.selectedLine, 0u);
}

TEST(CartLines, AnotherUnitOrVariantIsALineOfItsOwn)
{
    const Json piece = product(5, "Tea", 4);
    Json dozen = piece;
    dozen["_selected_uom_id"] = 2;
    dozen["_selected_uom_name"] = "Dozen";
    dozen["price"] = 48.0;
    Json red = piece;
    red["attributes"] = Json{{"Colour", "Red"}};
    // The last dozen finds the second line past the pieces and raises it to 2, so four additions
    // leave three lines in the order they were first added.
    const PosOrder order = withItems({{piece, 1}, {dozen, 1}, {red, 1}, {dozen, 1}});
    ASSERT_EQ(order.lines.size(), 3u);
    EXPECT_EQ(order.lines[0].uomName, "Piece");
    EXPECT_DOUBLE_EQ(order.lines[1].qty, 2);
    EXPECT_EQ(order.lines[1].uomName, "Dozen");
    EXPECT_DOUBLE_EQ(order.lines[1].priceUnit, 48);
    EXPECT_EQ(order.lines[2].variantInfo, "Colour: Red");
}

TEST(CartLines, AddingNeverGrowsARefundLine)
{
    const Json tea = product(5, "Tea", 4);
    PosOrder order = draft();
    // A refund is a line with a negative quantity. Merging one new piece into it would leave -1
    // and lose a returned piece, so the sale has to become a second line at index 1.
    PosOrderLine refund = CartLines::lineFromEntry(tea, -2);
    refund.refundedOrderLineId = 40;
    order.lines = {refund};
    const CartChange change = CartLines::addItem(order, tea, 1);
    ASSERT_TRUE(change.order);
    ASSERT_EQ(change.order->lines.size(), 2u);
    EXPECT_DOUBLE_EQ(change.order->lines[0].qty, -2);
    EXPECT_EQ(change.order->lines[0].refundedOrderLineId, 40);
    EXPECT_EQ(change.selectedLine, 1u);
}

// The limit compares what the cart already holds plus what is added with the entry's stock. With a
// stock of 5, 3 + 2 passes because reaching the stock is allowed, and 3 + 3 is refused.
TEST(CartLines, TheStockLimitCountsEveryLineOfTheProduct)
{
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        double inCart;
        double added;
        bool passes;
    };
    // A missing stock figure counts as 0 and so refuses even one piece. The negative stock flag
    // may be a boolean or the number 1, and the service type is recognised with a capital letter.
    const std::vector<Case> cases{
        {"up to the stock", [](Json&) {}, 3, 2, true},
        {"over the stock", [](Json&) {}, 3, 3, false},
        {"stock from \"stock\"",
         [](Json& e) {
             e.erase("qty_available");
             e["stock"] = 5.0;
         },
         3, 3, false},
        {"no stock figure is 0", [](Json& e) { e.erase("qty_available"); }, 0, 1, false},
        {"negative stock allowed", [](Json& e) { e["allow_negative_stock"] = true; }, 3, 30, true},
        {"negative stock allowed as 1", [](Json& e) { e["allow_negative_stock"] = 1; }, 3, 30, true},
        {"a service", [](Json& e) { e["type"] = "Service"; }, 3, 30, true},
    };
    for (const auto& c : cases) {
        Json tea = product(5, "Tea", 4, 5);
        // The change is made before the older line is copied from the entry, so both share the
        // same stock settings and differ in name alone.
        c.change(tea);
        Json older = tea;
        older["name"] = "Old tea";  // the same product under its former name counts too
        PosOrder order = draft();
        order.lines = {CartLines::lineFromEntry(older, c.inCart)};
        const CartChange change = CartLines::addItem(order, tea, c.added);
        EXPECT_EQ(change.order.has_value(), c.passes) << c.name;
        // A refusal must say why: the order is missing and a warning with its own display time
        // takes its place.
        if (!c.passes) {
            ASSERT_TRUE(change.message) << c.name;
            EXPECT_EQ(change.message->tone, CartMessage::Tone::Warning);
            EXPECT_EQ(change.message->durationMs, 3000);
        }
    }
    PosOrder order = draft();
    order.lines = {CartLines::lineFromEntry(product(5, "Tea", 4, 5), 3)};
    // The maximum shown is the whole stock of 5, not the 2 that could still be added to the 3 in
    // the cart.
    EXPECT_EQ(CartLines::addItem(order, product(5, "Tea", 4, 5), 3).message->text,
              "⚠️ Insufficient stock for Tea (Max: 5.000)");
}

TEST(CartLines, QuantityIsTheGivenOneElseTheEntrysElseOne)
{
    Json tea = product(5, "Tea", 4);
    EXPECT_DOUBLE_EQ(CartLines::addItem(draft(), tea, std::nullopt).order->lines[0].qty, 1);
    tea["quantity"] = 2.5;
    EXPECT_DOUBLE_EQ(CartLines::addItem(draft(), tea, std::nullopt).order->lines[0].qty, 2.5);
    // The entry still says 2.5 here, so the quantity passed by the caller wins over it.
    EXPECT_DOUBLE_EQ(CartLines::addItem(draft(), tea, 0.75).order->lines[0].qty, 0.75);
}

TEST(CartLines, AMergeThatNoLongerFitsTheAmountDiscountIsRefused)
{
    Json tea = product(5, "Tea", 10);
    PosOrder order = withItems({{tea, 1}});
    // The line starts out valid, as a discount of 15 fits into 1 x 20. It is the merge's return to
    // the catalogue price that breaks it.
    order.lines[0].priceUnit = 20;
    order.lines[0].discountType = "amount";
    order.lines[0].discount = 15;
    // Two at the catalogue price of 2 make a subtotal of 4, below the discount of 15.
    tea["price"] = 2.0;
    const CartChange change = CartLines::addItem(order, tea, 1);
    // The refusal hands back no order at all, so a caller cannot pick up a half-merged line whose
    // discount is larger than its subtotal.
    EXPECT_FALSE(change.order);
    ASSERT_TRUE(change.message);
    EXPECT_EQ(change.message->text, "Discount amount cannot exceed subtotal 4.00");
}

TEST(CartLines, TheStockOverrideOfTheEntryReachesTheLineAndItsJson)
{
    Json tea = product(5, "Tea", 4);
    tea["stock_override_by"] = "boss@shop.example";
    // Zero is a real figure here and must come out as 0.0 in the JSON, not be dropped as if it
    // were unset.
    tea["stock_override_qty"] = 0.0;
    tea["stock_override_at"] = "2026-12-15T09:30:00.000Z";
    const PosOrder order = *CartLines::addItem(draft(), tea, 1).order;
    const PosOrderLine& line = order.lines[0];
    ASSERT_TRUE(line.stockOverride);
    EXPECT_EQ(line.stockOverride->approver, "boss@shop.example");
    // The trailing Z makes the time UTC. Writing it back must give the same text, milliseconds
    // included.
    EXPECT_EQ(line.stockOverride->at, QDateTime(QDate(2026, 12, 15), QTime(9, 30), Qt::UTC));

    const Json json = line.toJson();
    EXPECT_EQ(json["stock_override_by"], "boss@shop.example");
    EXPECT_EQ(json["stock_override_qty"], 0.0);
    EXPECT_EQ(json["stock_override_at"], "2026-12-15T09:30:00.000Z");
    // Reading the JSON and writing it again must give an equal object, which would fail if either
    // direction lost an override key.
    EXPECT_EQ(PosOrderLine::fromJson(json).toJson(), json);
    // A line without an override keeps the twenty keys.
    EXPECT_EQ(CartLines::lineFromEntry(product(5, "Tea", 4), 1).toJson().size(), 20u);
}

}  // namespace
