/*
 * Checks the cart's line tiles twice over: first a tile on its own, built from a hand-made order
 * line, then the tiles a running till shows for a stored draft. The lone tile only emits signals
 * when its keys are clicked. In the till the same clicks change the screen's state, and the tests
 * read the order back from the order service to see that the change was stored. The till tests
 * depend on the setups being registered before the screen is opened.
 */
#include "ui/till/cart_line_tile.h"
#include "support/screenshots.h"
#include "till_screen_fixture.h"
#include "ui/till/cart_lines_view.h"
#include "ui/till/till_cart_actions.h"

#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QToolButton>

namespace {

// Both subtotals are worked out here from the quantity at a price of 3, so a caller that changes
// the line afterwards keeps the old figures.
PosOrderLine tea(double qty)
{
    PosOrderLine l;
    l.productId = 1;
    l.productName = QStringLiteral("Tea");
    l.qty = qty;
    l.priceUnit = 3;
    l.priceSubtotal = qty * 3;
    l.priceSubtotalIncl = qty * 3;
    return l;
}

TEST(CartLineTile, ShowsTheLineWithItsChipsAndKeys)
{
    PosOrderLine line = tea(2.5);
    line.uomName = QStringLiteral("kg");
    line.discount = 10;
    CartLineTile tile(line, {QStringLiteral("EGP"), true, QStringLiteral("Qty: 7")});
    EXPECT_EQ(tile.nameLabel()->text(), "Tea");
    EXPECT_EQ(tile.priceLabel()->text(), "2.50 x 3.00 EGP");
    ASSERT_NE(tile.unitChip(), nullptr);
    EXPECT_TRUE(tile.unitChip()->text().startsWith(QStringLiteral("kg")));
    ASSERT_NE(tile.pendingChip(), nullptr);
    EXPECT_EQ(tile.pendingChip()->text(), "Qty: 7");
    ASSERT_NE(tile.discountBadge(), nullptr);
    EXPECT_EQ(tile.discountBadge()->text(), "10% OFF");
    // The discount was set after tea() filled the subtotals, so the total is 2.5 x 3 = 7.50 and
    // not 6.75: the tile shows the line's stored figure and takes nothing off itself.
    EXPECT_EQ(tile.totalLabel()->text(), "7.50 EGP");
    EXPECT_EQ(tile.stepperLabel()->text(), "2.5");

    QSignalSpy steps(&tile, &CartLineTile::stepTapped);
    QSignalSpy unit(&tile, &CartLineTile::unitChipTapped);
    QSignalSpy removed(&tile, &CartLineTile::removeTapped);
    tile.show();
    QTest::mouseClick(tile.plusKey(), Qt::LeftButton);
    QTest::mouseClick(tile.minusKey(), Qt::LeftButton);
    QTest::mouseClick(tile.unitChip(), Qt::LeftButton);
    QTest::mouseClick(tile.removeKey(), Qt::LeftButton);
    ASSERT_EQ(steps.count(), 2);
    // The signal carries the change, +1 or -1, not the new quantity.
    EXPECT_EQ(steps.at(0).at(0).toDouble(), 1.0);
    EXPECT_EQ(steps.at(1).at(0).toDouble(), -1.0);
    EXPECT_EQ(unit.count(), 1);
    EXPECT_EQ(removed.count(), 1);

    // Without a unit, a discount or pending input, none of their chips.
    CartLineTile plain(tea(3), {QStringLiteral("EGP"), false, {}});
    EXPECT_EQ(plain.unitChip(), nullptr);
    EXPECT_EQ(plain.pendingChip(), nullptr);
    EXPECT_EQ(plain.discountBadge(), nullptr);
    EXPECT_EQ(plain.priceLabel()->text(), "3 x 3.00 EGP");
    EXPECT_EQ(plain.stepperLabel()->text(), "3");
}

struct CartTilesTest : TillScreenFixture {
    void SetUp() override
    {
        TillScreenFixture::SetUp();
        // The setups are kept per class, not per screen, so they are registered before a test
        // opens its screen and cleared in TearDown, or they would carry over into the next test.
        TillCartActions::attachToEveryScreen();
        CartLinesView::registerSetup();
    }
    void TearDown() override
    {
        VaxelPOSScreen::clearSetups();
        TillScreenFixture::TearDown();
    }
    // Looks the tile up afresh on each call, so no pointer is held across an edit that may rebuild
    // the list. Gives null when there is no list, when the row is past the end or when the row
    // holds another widget.
    CartLineTile* tile(int row)
    {
        auto* list = screen->findChild<CartLinesView*>();
        if (!list) return nullptr;
        return row < list->count() ? qobject_cast<CartLineTile*>(list->itemWidget(list->item(row))) : nullptr;
    }
};

}  // namespace

TEST_F(CartTilesTest, TheCartShowsOneTilePerLineAndItsKeysEditTheLine)
{
    signIn({QStringLiteral("pos_access")});
    const long long shift = openShift();
    PosOrder order;
    order.name = QStringLiteral("A");
    order.sessionId = shift;
    order.dateOrder = Clock::now();
    order.lines = {tea(1), tea(2)};
    order.lines[1].productId = 2;
    order.lines[1].productName = QStringLiteral("Coffee");
    const long long id = orders.createOrder(order);
    VaxelPOSScreen& s = openScreen();
    ASSERT_TRUE(waitFor([&] { return s.state().currentCart().size() == 2; }));
    // The state has both lines by now; the pending events are run so that the list can catch up
    // before its tiles are read.
    QApplication::processEvents();
    ASSERT_NE(tile(1), nullptr);
    EXPECT_EQ(tile(0)->nameLabel()->text(), "Tea");
    EXPECT_EQ(tile(1)->nameLabel()->text(), "Coffee");
    saveScreenshot(s, QStringLiteral("till_cart_tiles"));

    QTest::mouseClick(tile(1), Qt::LeftButton);
    EXPECT_EQ(s.state().selectedLineIndex(), 1);
    QApplication::processEvents();
    EXPECT_TRUE(tile(1)->property("selected").toBool());
    EXPECT_FALSE(tile(0)->property("selected").toBool());

    QTest::mouseClick(tile(0)->plusKey(), Qt::LeftButton);
    ASSERT_TRUE(settle(s.state()));
    // Read back from the service, not the screen: the quantity 1 plus one step must have been
    // saved as 2.
    EXPECT_DOUBLE_EQ(orders.getOrderById(id)->lines[0].qty, 2.0);
    QApplication::processEvents();
    EXPECT_EQ(tile(0)->stepperLabel()->text(), "2");

    QTest::mouseClick(tile(1)->removeKey(), Qt::LeftButton);
    ASSERT_TRUE(settle(s.state()));
    EXPECT_EQ(orders.getOrderById(id)->lines.size(), 1u);
}
