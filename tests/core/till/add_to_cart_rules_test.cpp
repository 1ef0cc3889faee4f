/*
 * Checks how a product entry on its way into the cart is sorted to a route and rewritten for it.
 * route only picks the step; separate functions then return an entry with a new price, name, unit,
 * category or override, and the tests hand several of these on to CartLines to see the line that
 * results. The unit cases read a unit table that is written to a temporary folder before each
 * test. The last case takes a line already in the cart and changes its unit through
 * CartLineEditor.
 */
#include "core/till/add_to_cart_rules.h"
#include "cart_fixture.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/uom_conversion_service.h"
#include "core/till/cart_line_editor.h"
#include "support/temp_data_folder.h"

#include <gtest/gtest.h>

#include <QTimeZone>
#include <cmath>

using namespace CartFixture;
using Route = AddToCartRules::Route;

namespace {

TEST(AddToCartRules, TheKeyRulesInTheirOrder)
{
    // Every entry below would also meet the rules after its own.
    const Json timed = [] {
        // The entry carries 100 on hand, yet a blocked row still asks for an override: the stock
        // state comes in as its own argument and is not worked out from qty_available.
        Json e = product(1, "Playroom", 10);
        e["type"] = "service";
        e["uom_name"] = "Hours";
        e["_selected_uom_id"] = 2;
        e["hasVariants"] = true;
        e["variants"] = Json::array({product(11, "a", 1), product(12, "b", 1)});
        e["allow_multi_uom_pos"] = true;
        e["uom_category_id"] = 4;
        return e;
    }();
    // Works on a copy, so timed stays whole for the next row. Taking out a key switches off its
    // rule and lets the next one show: without type the entry is no service, without
    // _selected_uom_id the variants come up, and without hasVariants the unit picker does.
    const auto without = [&](std::initializer_list<const char*> keys) {
        Json e = timed;
        for (const char* k : keys) e.erase(k);
        return e;
    };
    struct Case {
        const char* name;
        Json entry;
        bool fromScale;
        bool clockTime;
        StockAvailability stock;
        bool cleared;
        Route route;
    };
    const auto blocked = StockAvailability::blocked, unknown = StockAvailability::unknown;
    // fromScale makes a difference in just one pair of rows: the same entry goes to the unit
    // picker when it is false and straight to the cart when it is true. Timed items and variants
    // come first either way.
    const std::vector<Case> cases{
        {"a blocked product asks for an override first", timed, false, true, blocked, false, Route::StockOverride},
        {"an override passes the block", timed, false, true, blocked, true, Route::TimedItem},
        {"in stock, not tracked and unknown do not block", timed, false, true, StockAvailability::inStock, false,
         Route::TimedItem},
        {"not tracked", timed, false, true, StockAvailability::notTracked, false, Route::TimedItem},
        {"a timed item, even from a scale", timed, true, true, unknown, false, Route::TimedItem},
        {"timed items off", timed, false, false, unknown, false, Route::SelectedUnit},
        {"a chosen unit beats the variants", without({"type"}), false, true, unknown, false, Route::SelectedUnit},
        {"variants beat the unit picker", without({"type", "_selected_uom_id"}), false, true, unknown, false,
         Route::VariantPicker},
        {"variants, even from a scale", without({"type", "_selected_uom_id"}), true, true, unknown, false,
         Route::VariantPicker},
        {"hasVariants without a list", without({"type", "_selected_uom_id", "variants"}), false, true, unknown, false,
         Route::UnitPicker},
        {"the unit picker", without({"type", "_selected_uom_id", "hasVariants"}), false, true, unknown, false,
         Route::UnitPicker},
        {"no unit picker for a weighed product", without({"type", "_selected_uom_id", "hasVariants"}), true, true,
         unknown, false, Route::Direct},
        {"no unit picker without a category", without({"type", "_selected_uom_id", "hasVariants", "uom_category_id"}),
         false, true, unknown, false, Route::Direct},
        {"a plain product", product(2, "Tea", 4), false, true, unknown, false, Route::Direct},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AddToCartRules::route(c.entry, c.fromScale, c.clockTime, c.stock, c.cleared), c.route) << c.name;
}

TEST(AddToCartRules, TimedItems)
{
    struct Case {
        const char* type;
        const char* unit;
        bool timed;
    };
    // Both conditions must hold: a service type, in either case of letters, and a unit whose name
    // means hours, in English or Arabic. An hourly consu and a service sold by Unit each miss one
    // of them.
    const std::vector<Case> cases{{"service", "Hour", true},
                                  {"Service", "hrs", true},
                                  {"service", "ساعة", true},
                                  {"consu", "Hour", false},
                                  {"service", "Unit", false}};
    for (const auto& c : cases) {
        Json e = product(1, "Playroom", 10);
        e["type"] = c.type;
        e["uom_name"] = c.unit;
        EXPECT_EQ(AddToCartRules::isClockTimeProduct(e, true), c.timed) << c.type << " " << c.unit;
        EXPECT_FALSE(AddToCartRules::isClockTimeProduct(e, false));
    }

    Json room = product(1, "Playroom", 10, 0);
    const Json sold = AddToCartRules::timedItemEntry(room, {90, 2});
    EXPECT_EQ(sold["name"], "Playroom — 90min × 2p");
    // Persons go into the price and minutes into the quantity: 10 an hour × 2 persons is 20, and
    // 90 minutes are 1.5 hours, so the sale comes to 30. A factor put in both places would be
    // charged twice.
    EXPECT_DOUBLE_EQ(sold["price"].get<double>(), 20);
    EXPECT_DOUBLE_EQ(AddToCartRules::timedItemQuantity({90, 2}), 1.5);
    EXPECT_EQ(AddToCartRules::timedItemEntry(room, {120, 1})["name"], "Playroom — 2h × 1p");
    // Never held against stock; the same duration and persons merge.
    PosOrder order = *CartLines::addItem(draft(), sold, 1.5).order;
    order = *CartLines::addItem(order, sold, 1.5).order;
    ASSERT_EQ(order.lines.size(), 1u);
    EXPECT_DOUBLE_EQ(order.lines[0].qty, 3);
    EXPECT_DOUBLE_EQ(order.lines[0].priceUnit, 20);
}

TEST(AddToCartRules, TheChosenVariantCarriesQuantityOneAndACategory)
{
    const Json shirt = product(1, "Shirt", 10);
    Json red = Json{{"id", 11}, {"name", "Shirt red"}, {"price", 12.0}, {"qty_available", 5.0}};
    // red has no category of its own yet, so the shirt's 3 from the fixture is filled in. A
    // category on the variant wins, as the 9 below shows.
    Json chosen = AddToCartRules::chosenVariant(shirt, red);
    EXPECT_EQ(chosen["quantity"], 1);
    EXPECT_EQ(chosen["categ_id"], 3);
    red["categ_id"] = 9;
    EXPECT_EQ(AddToCartRules::chosenVariant(shirt, red)["categ_id"], 9);
    // Added as a line of the variant's own id and name, at its price; again, merged.
    PosOrder order = *CartLines::addItem(draft(), chosen, std::nullopt).order;
    order = *CartLines::addItem(order, chosen, std::nullopt).order;
    // No quantity is passed, so each call adds one piece, and the equal entries end as one line of
    // 1 + 1 = 2.
    ASSERT_EQ(order.lines.size(), 1u);
    EXPECT_EQ(order.lines[0].productId, 11);
    EXPECT_EQ(order.lines[0].productName, "Shirt red");
    EXPECT_DOUBLE_EQ(order.lines[0].qty, 2);
    // The shirt's uom_id 1 is not handed down: the variant entry names no unit, so neither does
    // the line.
    EXPECT_FALSE(order.lines[0].uomId);
}

TEST(AddToCartRules, TheOverrideIsWrittenIntoTheEntry)
{
    // Given in UTC so that the stored text, with milliseconds and a closing Z, does not depend on
    // the time zone of the machine.
    const QDateTime at(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC);
    const Json e = AddToCartRules::withStockOverride(product(1, "Tea", 4), "boss@shop.example", 2.5, at);
    EXPECT_EQ(e["stock_override_by"], "boss@shop.example");
    EXPECT_EQ(e["stock_override_qty"], 2.5);
    EXPECT_EQ(e["stock_override_at"], "2026-12-15T12:00:00.000Z");
}

class UnitRules : public ::testing::Test {
protected:
    // The order of these members matters: store is built from the folder and uoms from store, and
    // they are destroyed in reverse, so the folder outlives both.
    TempDataFolder home;
    SimpleDatabaseService store{home.dataDir()};
    UomConversionService uoms{store};

    void SetUp() override
    {
        // The ratio counts base pieces in one unit, so a price per piece is multiplied by it and a
        // quantity in pieces is divided by it. Gram sits alone in category 2, which gives the
        // tests both a failed conversion and a category with no choice.
        store.writeTable(UomConversionService::kUomTable,
                         {Json{{"id", 1}, {"name", "Piece"}, {"category_id", 1}, {"conversion_ratio", 1.0}},
                          Json{{"id", 2}, {"name", "Dozen"}, {"category_id", 1}, {"conversion_ratio", 12.0}},
                          Json{{"id", 3}, {"name", "Gram"}, {"category_id", 2}, {"conversion_ratio", 1.0}},
                          Json{{"id", 4}, {"name", "Box"}, {"category_id", 1}, {"conversion_ratio", 6.0}}});
    }
};

TEST_F(UnitRules, AUnitBarcodeAddsAtTheConvertedPrice)
{
    Json tea = product(5, "Tea", 2.5);
    tea["_selected_uom_id"] = 2;
    // The price per Piece times the ratio of Dozen: 2.5 × 12 = 30.
    EXPECT_NEAR(AddToCartRules::withSelectedUnitPrice(tea, uoms)["price"].get<double>(), 30, 1e-9);
    tea["_selected_uom_id"] = 3;  // another category: the price stays
    EXPECT_DOUBLE_EQ(AddToCartRules::withSelectedUnitPrice(tea, uoms)["price"].get<double>(), 2.5);
    tea.erase("uom_id");  // the chosen unit is the base
    tea["_selected_uom_id"] = 2;
    // With no base unit in the entry there is nothing to convert from, so 2.5 counts as the price
    // of the Dozen itself.
    EXPECT_DOUBLE_EQ(AddToCartRules::withSelectedUnitPrice(tea, uoms)["price"].get<double>(), 2.5);
}

TEST_F(UnitRules, TheUnitPickerOffersTheCategoryAndAddsTheChoice)
{
    Json tea = product(5, "Tea", 2.5);
    tea["uom_category_id"] = 1;
    const auto offer = AddToCartRules::unitOffer(tea, uoms);
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->uomIds, (std::vector<long long>{1, 2, 4}));
    EXPECT_EQ(offer->baseUomId, 1);
    EXPECT_DOUBLE_EQ(offer->basePrice, 2.5);

    const Json box = AddToCartRules::withChosenUnit(tea, *offer, 4, uoms);
    EXPECT_NEAR(box["price"].get<double>(), 15, 1e-9);
    EXPECT_EQ(box["_selected_uom_id"], 4);
    EXPECT_EQ(box["_selected_uom_name"], "Box");
    EXPECT_EQ(CartLines::lineFromEntry(box, 1).uomName, "Box");
    EXPECT_EQ(AddToCartRules::withChosenUnit(tea, *offer, 99, uoms), tea);  // no such unit: unchanged

    tea["uom_category_id"] = 2;  // one unit: no choice
    EXPECT_FALSE(AddToCartRules::unitOffer(tea, uoms));
    tea["uom_category_id"] = 8;  // none
    EXPECT_FALSE(AddToCartRules::unitOffer(tea, uoms));
    tea.erase("uom_id");
    tea["uom_category_id"] = 1;
    // Without uom_id the base falls back to unit 1, which in this table is both the first of its
    // category and the one with ratio 1.0.
    EXPECT_EQ(AddToCartRules::unitOffer(tea, uoms)->baseUomId, 1);
}

TEST_F(UnitRules, ChangingTheUnitOfALine)
{
    Json tea = product(5, "Tea", 2.5, 30);
    tea["uom_category_id"] = 1;
    PosOrder order = withItems({{tea, 24}});
    const auto catalogue = [&tea](const PosOrderLine& l) { return l.productId == 5 ? tea : Json::object(); };

    const auto choices = CartLineEditor::unitChoices(order, 0, catalogue, uoms);
    ASSERT_TRUE(choices);
    EXPECT_FALSE(choices->refusal);
    EXPECT_EQ(choices->units.size(), 3u);

    // 24 pieces become 24 / 12 = 2 dozen at 2.5 × 12 = 30, so the total stays 60. Quantity and
    // price must move together, or a change of unit would change what the customer pays.
    const CartChange dozen = CartLineEditor::changeUom(order, 0, tea, 2, uoms);
    ASSERT_TRUE(dozen.order);
    const PosOrderLine& line = dozen.order->lines[0];
    EXPECT_DOUBLE_EQ(line.qty, 2);
    EXPECT_NEAR(line.priceUnit, 30, 1e-9);
    EXPECT_EQ(line.uomName, "Dozen");
    EXPECT_NEAR(dozen.order->amountTotal, 60, 1e-9);
    EXPECT_EQ(dozen.message->text, "✅ UOM changed to Dozen");

    // 24 pieces are 4 boxes; 30 on hand are 5 boxes.
    order.lines[0].qty = 36;
    // 36 pieces would be 6 boxes, but the 30 on hand make only 5, and the message gives that limit
    // in the new unit.
    const CartChange box = CartLineEditor::changeUom(order, 0, tea, 4, uoms);
    EXPECT_FALSE(box.order);
    EXPECT_EQ(box.message->text, "⚠️ Insufficient stock in Box (Available: 5.00)");
    EXPECT_FALSE(CartLineEditor::changeUom(order, 0, tea, 1, uoms).order);  // its own unit
    const CartChange across = CartLineEditor::changeUom(order, 0, tea, 3, uoms);
    EXPECT_FALSE(across.order || across.message);  // the conversion fails quietly

    Json plain = tea;
    plain.erase("uom_category_id");
    const auto plainOne = [&plain](const PosOrderLine&) { return plain; };
    EXPECT_EQ(CartLineEditor::unitChoices(order, 0, plainOne, uoms)->refusal->text,
              "Product does not support Multi-UOM");
    plain["uom_category_id"] = 2;
    EXPECT_EQ(CartLineEditor::unitChoices(order, 0, plainOne, uoms)->refusal->text, "No alternative UOMs available");
    // An empty entry gives no result at all, whereas a known product that cannot change its unit
    // gives a refusal with a text to show.
    EXPECT_FALSE(CartLineEditor::unitChoices(
        order, 0, [](const PosOrderLine&) { return Json::object(); }, uoms));
}

}  // namespace
