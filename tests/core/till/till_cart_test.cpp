/*
 * Runs cart operations against a started screen state and the till's real store. An operation
 * changes the cart on screen at once and the save follows later, so the tests check the screen
 * directly and call settle() before they read the stored order. A failed save puts the earlier
 * order back and sends a message. The fixture collects messages in order, and the tests look at
 * the last one.
 */
#include "core/till/till_cart.h"
#include "core/till/numpad_input.h"
#include "till_fixture.h"

// The cart operations over a started selling screen state on a real till:
// what the cashier sees at once and what reaches the store.
namespace {

struct TillCartTest : TillFixture {
    // Declared before cart, which is built on it, so that the cart is destroyed first.
    std::unique_ptr<VaxelPOSScreenState> state;
    std::unique_ptr<TillCart> cart;
    std::vector<std::pair<QString, VaxelPOSScreenState::MessageKind>> messages;

    void SetUp() override
    {
        // The base set-up has to run first, as the lines below write to its store and its stock
        // moves.
        TillFixture::SetUp();
        store.writeTable(UomConversionService::kUomTable,
                         {Json{{"id", 1}, {"name", "Piece"}, {"category_id", 1}, {"conversion_ratio", 1.0}},
                          Json{{"id", 2}, {"name", "Dozen"}, {"category_id", 1}, {"conversion_ratio", 12.0}}});
        // Tea has a unit category and is allowed several units; Cake has neither, which the unit
        // test relies on. The stocks of 48 and 5 match the two moves below.
        store.writeTable("products", {Json{{"id", 1},
                                           {"name", "Tea"},
                                           {"list_price", 2.5},
                                           {"qty_available", 48.0},
                                           {"uom_id", 1},
                                           {"uom_name", "Piece"},
                                           {"uom_category_id", 1},
                                           {"allow_multi_uom_pos", 1}},
                                      Json{{"id", 2}, {"name", "Cake"}, {"list_price", 10.0}, {"qty_available", 5.0}}});
        // The till works its stock on hand out of the moves when it starts.
        moves.createMove(QStringLiteral("adjustment"), std::nullopt, 1, QStringLiteral("Tea"), 48);
        moves.createMove(QStringLiteral("adjustment"), std::nullopt, 2, QStringLiteral("Cake"), 5);
    }

    // Signing in and opening the shift come before the state is made, because without a shift
    // there is no order to work on. The cart is built last, once one order and both products have
    // loaded.
    VaxelPOSScreenState& start(const QStringList& rights = {QStringLiteral("pos_access")})
    {
        signIn(rights);
        openShift();
        state = std::make_unique<VaxelPOSScreenState>(services());
        // Connected before start(), so that messages sent while starting are recorded too.
        QObject::connect(state.get(), &VaxelPOSScreenState::message,
                         [this](const QString& text, VaxelPOSScreenState::MessageKind kind, int) {
                             messages.emplace_back(text, kind);
                         });
        state->start();
        EXPECT_TRUE(settle(*state));
        EXPECT_TRUE(waitFor([&] { return state->orders().size() == 1 && state->catalog().size() == 2; }));
        cart = std::make_unique<TillCart>(*state, uoms);
        return *state;
    }

    // The lookup result is dereferenced unchecked, so the id must be one of the loaded products.
    Json entry(long long id) { return state->findProductData(id)->toMap(); }
    // Reads the order back from the store, not from the screen. The current order needs an id and
    // a stored row, so settle pending saves first.
    PosOrder stored() { return *orders.getOrderById(*state->currentOrder().id); }
    void type(const QString& keys)
    {
        for (const QChar key : keys) cart->numberPressed(QString(key));
    }
};

TEST_F(TillCartTest, AddingTwiceShowsOneLineAndStoresIt)
{
    VaxelPOSScreenState& s = start();
    // A leftover input must be emptied by adding an item and not used as its quantity; otherwise
    // the line would not end at 2.
    s.setPendingInput(QStringLiteral("7"));
    cart->addItemToCart(entry(1));
    cart->addItemToCart(entry(1));
    ASSERT_EQ(s.currentCart().size(), 1u);
    EXPECT_DOUBLE_EQ(s.currentCart()[0].qty, 2);
    EXPECT_EQ(s.selectedLineIndex(), 0);
    EXPECT_TRUE(s.pendingInput().isEmpty());
    ASSERT_TRUE(settle(s));
    const PosOrder saved = stored();
    ASSERT_EQ(saved.lines.size(), 1u);
    EXPECT_DOUBLE_EQ(saved.lines[0].qty, 2);
    // Two Tea at the list price of 2.50 make 5.
    EXPECT_DOUBLE_EQ(saved.amountTotal, 5);
    EXPECT_TRUE(s.currentCart()[0].id);  // the id the store gave
}

TEST_F(TillCartTest, AFailedSaveShowsTheOrderAsBeforeWithTheMessage)
{
    VaxelPOSScreenState& s = start();
    cart->addItemToCart(entry(2));
    ASSERT_TRUE(settle(s));
    // With its row deleted, every later save of this order fails, which drives the three failures
    // below. The state still holds the order with its Cake line.
    orders.deleteOrder(*s.currentOrder().id);  // the stored row is gone
    cart->addItemToCart(entry(1));
    EXPECT_EQ(s.currentCart().size(), 2u);  // shown at once
    ASSERT_TRUE(settle(s));
    // After the failure the Tea line is gone again and Cake, saved earlier, is what remains.
    ASSERT_EQ(s.currentCart().size(), 1u);
    EXPECT_EQ(s.currentCart()[0].productName, "Cake");
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(messages.back().first.startsWith("Error adding item: ")) << messages.back().first.toStdString();
    EXPECT_EQ(messages.back().second, VaxelPOSScreenState::MessageKind::error);

    // The second argument is a step, not a new quantity: the line would go from 1 to 2 and falls
    // back to 1.
    cart->changeQty(0, 1);
    ASSERT_TRUE(settle(s));
    EXPECT_DOUBLE_EQ(s.currentCart()[0].qty, 1);
    EXPECT_TRUE(messages.back().first.startsWith("Error updating quantity: "));
    cart->removeItem(0);
    ASSERT_TRUE(settle(s));
    EXPECT_EQ(s.currentCart().size(), 1u);
    EXPECT_TRUE(messages.back().first.startsWith("Error removing item: "));
}

TEST_F(TillCartTest, SavesOfOneOrderLandInCallOrder)
{
    VaxelPOSScreenState& s = start();
    // No settle between the calls, so several saves can be waiting at once. If an older one landed
    // last, the stored order would miss the later changes. Five Cakes less one leave 4, then Tea
    // follows with 3.
    for (int i = 0; i < 5; ++i) cart->addItemToCart(entry(2), 1);
    cart->changeQty(0, -1);
    cart->addItemToCart(entry(1), 3);
    ASSERT_TRUE(settle(s));
    const PosOrder saved = stored();
    ASSERT_EQ(saved.lines.size(), 2u);
    EXPECT_DOUBLE_EQ(saved.lines[0].qty, 4);
    EXPECT_DOUBLE_EQ(saved.lines[1].qty, 3);
    // The screen and the store must agree on the line's id after the overlapping saves, or later
    // changes would address another line.
    EXPECT_EQ(saved.lines[0].id, s.currentCart()[0].id);
}

TEST_F(TillCartTest, ModeKeysApplyThePendingInputFirst)
{
    VaxelPOSScreenState& s = start();
    cart->addItemToCart(entry(1));
    // Typing alone does not touch the line; the 5 stays pending until a key or a tap applies it.
    type(QStringLiteral("5"));
    cart->modeKey(QString::fromLatin1(NumpadInput::kPrice));  // applies 5 as the quantity
    EXPECT_DOUBLE_EQ(s.currentCart()[0].qty, 5);
    EXPECT_EQ(s.inputMode(), "price");
    EXPECT_TRUE(s.pendingInput().isEmpty());

    type(QStringLiteral("3"));  // no price right: refused, and still the mode changes and the input goes
    cart->modeKey(QString::fromLatin1(NumpadInput::kQty));
    EXPECT_EQ(messages.back().first, "You do not have permission to change prices");
    EXPECT_DOUBLE_EQ(s.currentCart()[0].priceUnit, 2.5);
    EXPECT_EQ(s.inputMode(), "qty");
    EXPECT_TRUE(s.pendingInput().isEmpty());

    // The first press only switches to discount mode; the second, with nothing pending, changes
    // the discount type.
    cart->discountKey();
    EXPECT_EQ(s.inputMode(), "discount");
    cart->discountKey();
    EXPECT_EQ(s.discountType(), "amount");
    type(QStringLiteral("2"));
    cart->discountKey();
    EXPECT_EQ(s.pendingInput(), "2");  // the discount key neither applies nor empties

    // A tap on another line applies the input to the line selected before.
    cart->addItemToCart(entry(2));
    // The quantity key uses up the 4 and sets the quantity mode, so the 6 typed afterwards stands
    // alone and is not read as 46.
    cart->selectItem(0);
    type(QStringLiteral("4"));
    cart->modeKey(QString::fromLatin1(NumpadInput::kQty));
    type(QStringLiteral("6"));
    cart->selectItem(1);
    // Tea at index 0 gets the 6 although the tap was on index 1: the input is applied before the
    // selection moves.
    EXPECT_DOUBLE_EQ(s.currentCart()[0].qty, 6);
    EXPECT_EQ(s.selectedLineIndex(), 1);
    EXPECT_TRUE(s.pendingInput().isEmpty());
    ASSERT_TRUE(settle(s));
    EXPECT_DOUBLE_EQ(stored().lines[0].qty, 6);
}

TEST_F(TillCartTest, AUnitChangeIsSaved)
{
    VaxelPOSScreenState& s = start();
    // 24 pieces at 2.50 become 24 / 12 = 2 dozen at 2.50 x 12 = 30, so the line is worth 60 before
    // and after.
    cart->addItemToCart(entry(1), 24);
    const auto choices = cart->unitChoices(0);
    ASSERT_TRUE(choices);
    EXPECT_EQ(choices->units.size(), 2u);
    // The entry that came with the choices is handed back, so the change works on the product
    // those units were listed for.
    cart->changeOrderLineUom(0, choices->entry, 2);
    EXPECT_EQ(messages.back().first, "✅ UOM changed to Dozen");
    EXPECT_EQ(messages.back().second, VaxelPOSScreenState::MessageKind::success);
    ASSERT_TRUE(settle(s));
    const PosOrderLine line = stored().lines[0];
    EXPECT_EQ(line.uomName, "Dozen");
    EXPECT_DOUBLE_EQ(line.qty, 2);
    EXPECT_DOUBLE_EQ(line.priceUnit, 30);

    // Cake has no unit category.
    cart->addItemToCart(entry(2));
    // Index 1 is the Cake line just added. The missing result comes with a warning, so the cashier
    // learns why no units are offered.
    EXPECT_FALSE(cart->unitChoices(1));
    EXPECT_EQ(messages.back().first, "Product does not support Multi-UOM");
    EXPECT_EQ(messages.back().second, VaxelPOSScreenState::MessageKind::warning);
}

TEST_F(TillCartTest, AStockRefusalIsAWarningAndChangesNothing)
{
    VaxelPOSScreenState& s = start();
    // Five uses up the whole stock of Cake, so one more is refused. The warning and the unchanged
    // quantity are there at once, without waiting for a save.
    cart->addItemToCart(entry(2), 5);
    cart->addItemToCart(entry(2), 1);
    EXPECT_EQ(messages.back().first, "⚠️ Insufficient stock for Cake (Max: 5.000)");
    EXPECT_EQ(messages.back().second, VaxelPOSScreenState::MessageKind::warning);
    EXPECT_DOUBLE_EQ(s.currentCart()[0].qty, 5);
}

TEST_F(TillCartTest, WithoutAnOrderNothingIsAdded)
{
    // start() cannot be used here, as it opens a shift and expects one order. Signing in alone
    // leaves the state without an order.
    signIn({QStringLiteral("pos_access")});
    state = std::make_unique<VaxelPOSScreenState>(services());
    QObject::connect(
        state.get(), &VaxelPOSScreenState::message,
        [this](const QString& text, VaxelPOSScreenState::MessageKind kind, int) { messages.emplace_back(text, kind); });
    state->start();
    ASSERT_TRUE(settle(*state));
    // A local cart on the same state; the fixture's own cart stays null in this test.
    TillCart noShift(*state, uoms);
    noShift.addItemToCart(Json{{"id", 2}, {"name", "Cake"}, {"price", 1.0}, {"qty_available", 5.0}});
    EXPECT_EQ(messages.back().first, "No active order. Please create an order first.");
    // The entry has stock and a price, so the missing order is what stops it, and the screen must
    // not show a line that no order could store.
    EXPECT_TRUE(state->currentCart().empty());
}

}  // namespace
