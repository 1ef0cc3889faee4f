/*
 * Checks how typed numbers, the plus and minus keys and removal change one line of a draft order.
 * The order passed in is left alone: a CartChange comes back with the changed order, with a
 * message that says why not, or with neither when there is nothing to act on. Typed prices and
 * discounts meet the user's right first, then the limits on the value itself, then the minimum
 * price; quantities are held against stock. Rights and the catalogue lookup are passed in as
 * functions, so a test can use fixed answers or a real user store.
 */
#include "core/till/cart_line_editor.h"
#include "cart_fixture.h"
#include "core/checkout/line_tax.h"
#include "support/user_stores.h"

#include <gtest/gtest.h>

using namespace CartFixture;

namespace {

const CartLineEditor::RightCheck everyRight = [](const QString&) { return true; };
const CartLineEditor::RightCheck noRight = [](const QString&) { return false; };

// The catalogue of the tests: Tea with 10 on hand; a service with none.
Json catalogueEntry(long long id)
{
    if (id == 5) return product(5, "Tea", 4, 10);
    if (id == 8) {
        Json service = product(8, "Repair", 30, 0);
        service["type"] = "service";
        return service;
    }
    // An empty object stands for a product the catalogue does not know; the editor then applies no
    // stock limit.
    return Json::object();
}

// The catalogue entry of a line's product, as the till looks it up.
Json findProduct(const PosOrderLine& line) { return catalogueEntry(line.productId); }

// One line of Tea: 2 × 10.00, minimum 8.00.
PosOrder teaOrder()
{
    PosOrder order = draft();
    // The line's price of 10 differs from the catalogue's 4, so a check that used the catalogue
    // price would show up in the messages. The minimum of 8 leaves room for 2 off per unit: 20
    // percent, or 4 on the whole line.
    PosOrderLine line = CartLines::lineFromEntry(product(5, "Tea", 10, 10), 2);
    line.minPrice = 8;
    order.lines = {line};
    return order;
}

TEST(CartLineEditor, TheNumpadValidationTablePerMode)
{
    struct Case {
        const char* mode;
        const char* discountType;
        const char* pending;
        const char* refusal;  // empty: accepted
        // Called without a test for emptiness on rows that expect acceptance, so such a row must
        // bring its own check: an empty std::function throws when called.
        std::function<void(const PosOrderLine&)> check = {};
    };
    // The limits themselves are allowed and values past them are refused. Quantity 10 uses up the
    // stock and price 8 meets the minimum. A percentage may go up to (10 - 8) / 10 = 20, and an
    // amount up to 2 × (10 - 8) = 4; either way the line ends at 16. A trailing point is accepted,
    // so "3." is 3 and "12." is 12, while a lone sign or point is no number.
    const std::vector<Case> cases{
        {"qty", "percent", "12.", "⚠️ Insufficient stock for Tea (Max: 10.000)"},
        {"qty", "percent", "3.", "", [](const PosOrderLine& l) { EXPECT_DOUBLE_EQ(l.qty, 3); }},
        {"qty", "percent", "10", "", [](const PosOrderLine& l) { EXPECT_DOUBLE_EQ(l.priceSubtotalIncl, 100); }},
        {"qty", "percent", "0", "Quantity must be greater than 0"},
        {"qty", "percent", "-2", "Quantity must be greater than 0"},
        {"qty", "percent", "-", "Invalid input"},
        {"qty", "percent", ".", "Invalid input"},
        {"price", "percent", "-1", "Price cannot be negative"},
        {"price", "percent", "7.99", "Price cannot be lower than 8.00 (min sale price)"},
        {"price", "percent", "8", "", [](const PosOrderLine& l) { EXPECT_DOUBLE_EQ(l.priceUnit, 8); }},
        {"price", "percent", "12.5", "", [](const PosOrderLine& l) { EXPECT_DOUBLE_EQ(l.priceSubtotal, 25); }},
        {"discount", "percent", "-1", "Discount must be between 0 and 100"},
        {"discount", "percent", "100.5", "Discount must be between 0 and 100"},
        {"discount", "percent", "25", "Discount too high. Max allowed is 20.00% (min sale price 8.00)"},
        {"discount", "percent", "20", "",
         [](const PosOrderLine& l) {
             EXPECT_DOUBLE_EQ(l.discount, 20);
             EXPECT_EQ(l.discountType, "percent");
             EXPECT_DOUBLE_EQ(l.priceSubtotalIncl, 16);
         }},
        {"discount", "amount", "-1", "Discount amount cannot exceed subtotal 20.00"},
        {"discount", "amount", "20.01", "Discount amount cannot exceed subtotal 20.00"},
        {"discount", "amount", "5", "Discount too high. Max allowed is 4.00 (min sale price 8.00)"},
        {"discount", "amount", "4", "",
         [](const PosOrderLine& l) {
             EXPECT_EQ(l.discountType, "amount");
             EXPECT_DOUBLE_EQ(l.priceSubtotalIncl, 16);
         }},
    };
    for (const auto& c : cases) {
        const PosOrder order = teaOrder();
        const CartChange change =
            CartLineEditor::applyInput(order, 0, QString::fromUtf8(c.pending), QString::fromUtf8(c.mode),
                                       QString::fromUtf8(c.discountType), everyRight, findProduct);
        const std::string label = std::string(c.mode) + "/" + c.discountType + " " + c.pending;
        if (*c.refusal) {
            EXPECT_FALSE(change.order) << label;
            ASSERT_TRUE(change.message) << label;
            EXPECT_EQ(change.message->text, QString::fromUtf8(c.refusal)) << label;
        } else {
            // Stops before an empty order is dereferenced, and prints the refusal that came
            // instead.
            ASSERT_TRUE(change.order) << label << ": " << (change.message ? change.message->text.toStdString() : "");
            EXPECT_FALSE(change.message) << label;
            c.check(change.order->lines[0]);
            // The order has a single line, so its new total must equal that line; a change that
            // left the order's total as it was would fail here.
            EXPECT_DOUBLE_EQ(change.order->amountTotal, change.order->lines[0].priceSubtotalIncl) << label;
        }
    }
}

TEST(CartLineEditor, WithoutMinimumAFullDiscountMakesTheLineFree)
{
    PosOrder order = teaOrder();
    order.lines[0].minPrice.reset();
    // Without a minimum the only ceilings are 100 percent and the subtotal, 2 × 10 = 20, and both
    // may be reached. The empty last argument shows that a discount gets by without the catalogue.
    const CartChange percent = CartLineEditor::applyInput(order, 0, "100", "discount", "percent", everyRight, {});
    ASSERT_TRUE(percent.order);
    EXPECT_DOUBLE_EQ(percent.order->lines[0].priceSubtotalIncl, 0);
    const CartChange amount = CartLineEditor::applyInput(order, 0, "20", "discount", "amount", everyRight, {});
    ASSERT_TRUE(amount.order);
    EXPECT_DOUBLE_EQ(amount.order->amountTotal, 0);
}

TEST(CartLineEditor, NothingHappensWithoutASelectedLineOrInput)
{
    const PosOrder order = teaOrder();
    // No line selected, nothing typed, and position 4 in an order of one line. The result is
    // silent, so a caller must not count on a message whenever the order is missing.
    for (const CartChange& change :
         {CartLineEditor::applyInput(order, std::nullopt, "3", "qty", "percent", everyRight, findProduct),
          CartLineEditor::applyInput(order, 0, "", "qty", "percent", everyRight, findProduct),
          CartLineEditor::applyInput(order, 4, "3", "qty", "percent", everyRight, findProduct)}) {
        EXPECT_FALSE(change.order);
        EXPECT_FALSE(change.message);
    }
}

TEST(CartLineEditor, StockOfTypedQuantities)
{
    PosOrder order = draft();
    Json service = catalogueEntry(8);
    Json variant = product(900, "Shirt red", 12, 0);  // a variant: not an entry of the catalogue
    order.lines = {CartLines::lineFromEntry(catalogueEntry(5), 4), CartLines::lineFromEntry(catalogueEntry(5), 4),
                   CartLines::lineFromEntry(service, 1), CartLines::lineFromEntry(variant, 1)};
    // The other line of Tea counts: 4 + 6 = 10 passes, 4 + 7 does not.
    EXPECT_TRUE(CartLineEditor::applyInput(order, 0, "6", "qty", "percent", everyRight, findProduct).order);
    const CartChange over = CartLineEditor::applyInput(order, 0, "7", "qty", "percent", everyRight, findProduct);
    ASSERT_TRUE(over.message);
    EXPECT_EQ(over.message->tone, CartMessage::Tone::Warning);
    EXPECT_EQ(over.message->durationMs, 2000);
    // A service is held against its stock here, unlike when it is added.
    EXPECT_FALSE(CartLineEditor::applyInput(order, 2, "2", "qty", "percent", everyRight, findProduct).order);
    // A variant line has no catalogue entry and no limit.
    EXPECT_TRUE(CartLineEditor::applyInput(order, 3, "50", "qty", "percent", everyRight, findProduct).order);
    EXPECT_TRUE(CartLineEditor::changeQty(order, 3, 1, findProduct).order);
}

TEST(CartLineEditor, ACashierWithoutThePriceRight)
{
    UserStores stores;
    User cashier;
    cashier.id = 2;
    cashier.username = QStringLiteral("cashier");
    cashier.name = QStringLiteral("cashier");
    cashier.accessRights =
        RightsMap{{QStringLiteral("pos_access"), true}, {QStringLiteral("pos_apply_discount"), true}};
    stores.signedIn.set(cashier);
    // Asks the store at the moment of the call, so the same function follows whoever is signed in.
    // The test therefore calls set again after changing cashier and before the next check.
    const CartLineEditor::RightCheck rights = [&](const QString& key) { return stores.users.hasAccess(key); };

    const PosOrder order = teaOrder();
    const CartChange price = CartLineEditor::applyInput(order, 0, "9", "price", "percent", rights, findProduct);
    EXPECT_FALSE(price.order);
    ASSERT_TRUE(price.message);
    EXPECT_EQ(price.message->text, "You do not have permission to change prices");
    EXPECT_EQ(price.message->tone, CartMessage::Tone::Error);
    // The refusal comes before the value is looked at.
    EXPECT_EQ(CartLineEditor::applyInput(order, 0, "-1", "price", "percent", rights, findProduct).message->text,
              "You do not have permission to change prices");
    // The legacy key of the discount right is enough for discounts.
    EXPECT_TRUE(CartLineEditor::applyInput(order, 0, "10", "discount", "percent", rights, findProduct).order);
    // Quantities need no right.
    EXPECT_TRUE(CartLineEditor::applyInput(order, 0, "3", "qty", "percent", rights, findProduct).order);

    // The new map replaces the old one and so drops pos_apply_discount; pos_access alone does not
    // allow a discount.
    cashier.accessRights = RightsMap{{QStringLiteral("pos_access"), true}};
    stores.signedIn.set(cashier);
    const CartChange discount = CartLineEditor::applyInput(order, 0, "10", "discount", "percent", rights, findProduct);
    ASSERT_TRUE(discount.message);
    EXPECT_EQ(discount.message->text, "⛔ You do not have permission to apply discounts\nContact your manager");

    // An administrator passes whatever his own map says; nobody signed in passes nothing.
    cashier.isAdmin = true;
    stores.signedIn.set(cashier);
    // The map still holds pos_access alone, so the pass comes from isAdmin. In the next check, 4
    // is the largest amount the minimum allows on this line.
    EXPECT_TRUE(CartLineEditor::applyInput(order, 0, "9", "price", "percent", rights, findProduct).order);
    EXPECT_TRUE(CartLineEditor::applyInput(order, 0, "4", "discount", "amount", rights, findProduct).order);
    stores.signedIn.clear();
    EXPECT_FALSE(CartLineEditor::applyInput(order, 0, "9", "price", "percent", rights, findProduct).order);
    EXPECT_FALSE(CartLineEditor::applyInput(order, 0, "9", "price", "percent", noRight, findProduct).order);
}

TEST(CartLineEditor, AnAmountDiscountIsCheckedAgainWhenQuantityOrPriceChanges)
{
    PosOrder order = teaOrder();  // 2 × 10, minimum 8
    // With the minimum of 8 the largest amount would be 4, so the minimum has to go before 15 can
    // be set.
    order.lines[0].minPrice.reset();
    order = *CartLineEditor::applyInput(order, 0, "15", "discount", "amount", everyRight, findProduct).order;
    // One left would cost 10 - 15.
    const CartChange fewer = CartLineEditor::applyInput(order, 0, "1", "qty", "percent", everyRight, findProduct);
    EXPECT_FALSE(fewer.order);
    EXPECT_EQ(fewer.message->text, "Discount amount cannot exceed subtotal 10.00");
    // Minus meets the same check as the typed 1: going from 2 to 1 the subtotal falls to 10, below
    // the discount of 15.
    EXPECT_FALSE(CartLineEditor::changeQty(order, 0, -1, findProduct).order);
    EXPECT_EQ(CartLineEditor::applyInput(order, 0, "7", "price", "percent", everyRight, findProduct).message->text,
              "Discount amount cannot exceed subtotal 14.00");
    // With a minimum, the price per unit after the discount must stay above it.
    order.lines[0].minPrice = 2;
    // At 8 the subtotal is 16 and the minimum keeps 2 × 2 = 4 of it, so at most 12 may come off,
    // less than the 15 already there.
    EXPECT_EQ(CartLineEditor::applyInput(order, 0, "8", "price", "percent", everyRight, findProduct).message->text,
              "Discount too high. Max allowed is 12.00 (min sale price 2.00)");
    // Right on the limit: 2 × 9.5 - 2 × 2 = 15. Three units at 10 allow 30 - 6 = 24.
    EXPECT_TRUE(CartLineEditor::applyInput(order, 0, "9.5", "price", "percent", everyRight, findProduct).order);
    EXPECT_TRUE(CartLineEditor::applyInput(order, 0, "3", "qty", "percent", everyRight, findProduct).order);
}

TEST(CartLineEditor, PlusAndMinusOnSaleAndRefundLines)
{
    PosOrder order = draft();
    PosOrderLine half = CartLines::lineFromEntry(catalogueEntry(5), 0.5);
    PosOrderLine one = CartLines::lineFromEntry(catalogueEntry(5), 1);
    PosOrderLine refund = CartLines::lineFromEntry(catalogueEntry(5), -2);
    refund.refundedOrderLineId = 40;
    order.lines = {half, one, refund};

    // Falling to zero or below removes the line, as 0.5 - 1 and 1 - 1 both do. order itself is
    // unchanged, so the next call starts from three lines again.
    EXPECT_EQ(CartLineEditor::changeQty(order, 0, -1, findProduct).order->lines.size(), 2u);
    EXPECT_EQ(CartLineEditor::changeQty(order, 1, -1, findProduct).order->lines.size(), 2u);
    EXPECT_DOUBLE_EQ(CartLineEditor::changeQty(order, 1, 1, findProduct).order->lines[1].qty, 2);

    // A refund line steps its size: plus returns one more, minus one less.
    const PosOrder larger = *CartLineEditor::changeQty(order, 2, 1, findProduct).order;
    EXPECT_DOUBLE_EQ(larger.lines[2].qty, -3);
    EXPECT_EQ(larger.lines[2].refundedOrderLineId, 40);
    // 2 + 4 - 12 = -6: the refund counts against the sale lines, so the total of an order may be
    // negative.
    EXPECT_DOUBLE_EQ(larger.amountTotal, Money::round(0.5 * 4 + 4 - 12, MoneyScale::two()));
    const PosOrder smaller = *CartLineEditor::changeQty(order, 2, -1, findProduct).order;
    EXPECT_DOUBLE_EQ(smaller.lines[2].qty, -1);
    // A refund line that steps from -1 to 0 goes away just as a sale line does.
    EXPECT_EQ(CartLineEditor::changeQty(smaller, 2, -1, findProduct).order->lines.size(), 2u);
    // A typed quantity on a refund line is its size.
    EXPECT_DOUBLE_EQ(
        CartLineEditor::applyInput(order, 2, "1", "qty", "percent", everyRight, findProduct).order->lines[2].qty, -1);

    // Plus over the stock is refused; a position outside the lines does nothing.
    order.lines = {CartLines::lineFromEntry(catalogueEntry(5), 10)};
    EXPECT_EQ(CartLineEditor::changeQty(order, 0, 1, findProduct).message->text,
              "⚠️ Insufficient stock for Tea (Max: 10.000)");
    EXPECT_FALSE(CartLineEditor::changeQty(order, 9, 1, findProduct).order);
    EXPECT_FALSE(CartLineEditor::removeItem(order, 9).order);
    // Removing the last line gives back an order without lines, not a missing order; that is kept
    // for a position outside the lines, as above.
    EXPECT_TRUE(CartLineEditor::removeItem(order, 0).order->lines.empty());
}

}  // namespace
