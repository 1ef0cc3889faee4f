/*
 * Drives a real selling screen with TillCartActions attached and checks what adding a product or
 * editing a line does to the cart. SetUp stores the records and opens a shift before it builds the
 * screen, then waits for the first order and the catalog. The tests add through the screen's
 * state, answer the dialog that opens, edit through the hooks or the line tiles, and read
 * currentCart back. Where the stored order is compared as well, settle comes first.
 */
#include "ui/till/till_cart_actions.h"
#include "core/l10n/localizations_scope.h"
#include "core/shell/shell_services.h"
#include "core/till/till_cart.h"
#include "core/till/till_fixture.h"
#include "support/screenshots.h"
#include "ui/till/cart_line_tile.h"
#include "ui/till/cart_lines_view.h"
#include "ui/till/cart_panel.h"
#include "ui/till/clock_ring_seam.h"
#include "ui/till/line_uom_dialog.h"
#include "ui/till/uom_selection_dialog.h"
#include "ui/till/variant_selection_dialog.h"
#include "ui/till/vaxel_pos_screen.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

// The add to the cart and the line edits on a real selling screen.
namespace {

// The screen is held by pointer because it is built after the records are stored and must go
// before the base fixture is torn down.
struct CartActionsTest : TillFixtureOf<ShellServices> {
    LocalizationsScope scope{nullptr, QLocale(QStringLiteral("en"))};
    std::unique_ptr<VaxelPOSScreen> screen;
    TillCartActions* actions = nullptr;

    void SetUp() override
    {
        TillFixtureOf::SetUp();
        // Piece and Dozen share a category, so Tea can be sold in both; Hours stands in a category
        // of its own.
        store.writeTable(UomConversionService::kUomTable,
                         {Json{{"id", 1}, {"name", "Piece"}, {"category_id", 1}, {"conversion_ratio", 1.0}},
                          Json{{"id", 2}, {"name", "Dozen"}, {"category_id", 1}, {"conversion_ratio", 12.0}},
                          Json{{"id", 3}, {"name", "Hours"}, {"category_id", 2}, {"conversion_ratio", 1.0}}});
        // Each product takes another way into the cart: Tea allows several units, Shirt has
        // variants, and Playroom is a service counted in Hours.
        store.writeTable("products", {Json{{"id", 1},
                                           {"name", "Tea"},
                                           {"list_price", 2.5},
                                           {"uom_id", 1},
                                           {"uom_name", "Piece"},
                                           {"uom_category_id", 1},
                                           {"allow_multi_uom_pos", 1}},
                                      Json{{"id", 2}, {"name", "Shirt"}, {"list_price", 10.0}, {"categ_id", 4}},
                                      Json{{"id", 3},
                                           {"name", "Playroom"},
                                           {"type", "service"},
                                           {"list_price", 10.0},
                                           {"uom_id", 3},
                                           {"uom_name", "Hours"}}});
        // Both prices differ from the template's 10, so a test can tell whose price reached the
        // line.
        store.writeTable("product_variants", {Json{{"id", 21},
                                                   {"product_tmpl_id", 2},
                                                   {"name", "Shirt red"},
                                                   {"list_price", 12.0},
                                                   {"allow_negative_stock", 1}},
                                              Json{{"id", 22},
                                                   {"product_tmpl_id", 2},
                                                   {"name", "Shirt blue"},
                                                   {"list_price", 11.0},
                                                   {"allow_negative_stock", 1}}});
        moves.createMove(QStringLiteral("adjustment"), std::nullopt, 1, QStringLiteral("Tea"), 100);
        moves.createMove(QStringLiteral("adjustment"), std::nullopt, 2, QStringLiteral("Shirt"), 10);
        signIn({QStringLiteral("pos_access"), QStringLiteral("pos.operations.apply_discount")});
        openShift();
        screen = std::make_unique<VaxelPOSScreen>(services(), FrameServices{users, graph.notifications, graph.versions},
                                                  graph.images);
        actions = new TillCartActions(*screen, &uoms);
        screen->resize(1280, 720);
        screen->show();
        ASSERT_TRUE(settle(screen->state()));
        // product() relies on this wait: the three products must be loaded before a test looks one
        // up.
        ASSERT_TRUE(
            waitFor([&] { return screen->state().orders().size() == 1 && screen->state().catalog().size() == 3; }));
    }
    void TearDown() override
    {
        // The seam is installed by a static call and outlives a test, while the functions put into
        // it may refer to that test's locals. It is emptied first; then the screen goes, while the
        // services it was built on still exist.
        ClockRingSeam::install({}, {});
        screen.reset();
        TillFixtureOf::TearDown();
    }

    VaxelPOSScreenState& state() { return screen->state(); }
    // Dereferences the lookup without a test, so the id must be one of the loaded products 1 to 3.
    const TillProduct& product(long long id) { return *state().findProductData(id); }
    // Polls until a dialog of this type under the screen is visible. A wait that runs out is not
    // reported here; the result is null when there is no such dialog, so callers assert on it.
    template <typename Dialog>
    Dialog* openDialog()
    {
        Dialog* found = nullptr;
        waitFor([&] { return (found = screen->findChild<Dialog*>()) && found->isVisible(); });
        return found;
    }
};

TEST_F(CartActionsTest, AProductWithVariantsOpensThePickerAndAddsTheChoice)
{
    state().addToCart(product(2));
    auto* dialog = openDialog<VariantSelectionDialog>();
    ASSERT_TRUE(dialog);
    // addToCart returns while the picker is still open, and the line comes only with the choice.
    EXPECT_TRUE(state().currentCart().empty());
    QTest::mouseClick(dialog->card(1), Qt::LeftButton);
    ASSERT_EQ(state().currentCart().size(), 1u);
    const PosOrderLine line = state().currentCart()[0];
    // The line names the template and the variant apart.
    EXPECT_EQ(line.productId, 2);
    EXPECT_EQ(line.variantId, 22);
    EXPECT_EQ(line.productName, "Shirt blue");
    EXPECT_DOUBLE_EQ(line.priceUnit, 11);
    // The variant records hold no category, so the 4 comes from the template.
    EXPECT_EQ(line.categId, 4);
    ASSERT_TRUE(settle(state()));
}

TEST_F(CartActionsTest, AProductSoldInSeveralUnitsOpensTheUnitPicker)
{
    state().addToCart(product(1));
    auto* dialog = openDialog<UomSelectionDialog>();
    ASSERT_TRUE(dialog);
    QTest::mouseClick(dialog->row(1), Qt::LeftButton);
    ASSERT_EQ(state().currentCart().size(), 1u);
    EXPECT_EQ(state().currentCart()[0].uomName, "Dozen");
    // The list price is for one Piece, so a Dozen costs 2.5 × 12 = 30. The tolerance leaves room
    // for rounding in the conversion.
    EXPECT_NEAR(state().currentCart()[0].priceUnit, 30, 1e-9);

    // A weighed quantity skips the picker.
    VaxelPOSScreenState::AddOptions weighed;
    weighed.quantity = 0.75;
    weighed.fromScale = true;
    state().addToCart(product(1), weighed);
    ASSERT_EQ(state().currentCart().size(), 2u);
    // The weighed line keeps the product's own unit and stands beside the Dozen line instead of
    // joining it.
    EXPECT_EQ(state().currentCart()[1].uomName, "Piece");
    EXPECT_DOUBLE_EQ(state().currentCart()[1].qty, 0.75);

    // The unit chip of the line moves it to another unit, and the change is stored.
    screen->hooks().changeLineUnit(1);
    auto* units = openDialog<LineUomDialog>();
    ASSERT_TRUE(units);
    QListWidget* list = units->list();
    // An item view takes its mouse events on the viewport, and visualItemRect is in the viewport's
    // coordinates, so the click is sent there.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(state().currentCart()[1].uomName, "Dozen");
    ASSERT_TRUE(settle(state()));
    EXPECT_EQ(orders.getOrderById(*state().currentOrder().id)->lines[1].uomName, "Dozen");
}

TEST_F(CartActionsTest, ATimedItemTakesItsMinutesFromTheClockRingDialog)
{
    // Timed items switched off: the service is added as it is.
    state().addToCart(product(3));
    ASSERT_EQ(state().currentCart().size(), 1u);
    EXPECT_EQ(state().currentCart()[0].productName, "Playroom");

    settings.setEnableClockTimeProduct(true);
    // The setting was changed outside the screen's state, which has to load it again before the
    // next add.
    state().loadCurrencySettings();
    int setUps = 0;
    // The first function answers in place of the dialog with 90 minutes and 2 persons; the second
    // must then receive the same values with the product's plain name.
    ClockRingSeam::install(
        [](QWidget*, const QString&, const QString&, double) {
            return ClockTimeSelection{90, 2};
        },
        [&](QWidget*, int minutes, const QString& name, int persons, int) {
            ++setUps;
            EXPECT_EQ(minutes, 90);
            EXPECT_EQ(name, "Playroom");
            EXPECT_EQ(persons, 2);
        });
    state().addToCart(product(3));
    ASSERT_EQ(state().currentCart().size(), 2u);
    const PosOrderLine line = state().currentCart()[1];
    EXPECT_EQ(line.productName, "Playroom — 90min × 2p");
    // The unit is the hour, so 90 minutes give 90 / 60 = 1.5. The persons go into the price, 10 ×
    // 2 = 20, and not into the quantity.
    EXPECT_DOUBLE_EQ(line.qty, 1.5);
    EXPECT_DOUBLE_EQ(line.priceUnit, 20);
    EXPECT_EQ(setUps, 1);

    // Cancelled: nothing is added.
    ClockRingSeam::install({}, {});
    state().addToCart(product(3));
    EXPECT_EQ(state().currentCart().size(), 2u);
    ASSERT_TRUE(settle(state()));
}

TEST_F(CartActionsTest, TheNumpadHooksEditTheSelectedLine)
{
    state().addToCart(product(2));
    auto* dialog = openDialog<VariantSelectionDialog>();
    ASSERT_TRUE(dialog);
    dialog->choose(dialog->filteredVariants()[0]);
    TillHooks& hooks = screen->hooks();
    // The numpad works on the selected line, so the line is tapped before the first key.
    hooks.lineTapped(0);
    hooks.numpadKey(QStringLiteral("3"));
    hooks.numpadKey(QStringLiteral("+/-"));
    // The second sign key undoes the first, from 3 to -3 and back. The cart keeps its quantity
    // until the input is applied.
    hooks.numpadKey(QStringLiteral("+/-"));
    EXPECT_EQ(state().pendingInput(), "3");
    EXPECT_TRUE(hooks.applyPendingInput());
    EXPECT_DOUBLE_EQ(state().currentCart()[0].qty, 3);
    hooks.lineStep(0, 1);
    EXPECT_DOUBLE_EQ(state().currentCart()[0].qty, 4);
    hooks.removeLine(0);
    EXPECT_TRUE(state().currentCart().empty());
    ASSERT_TRUE(settle(state()));
    // Removing the last line empties the stored order but does not delete it.
    EXPECT_TRUE(orders.getOrderById(*state().currentOrder().id)->lines.empty());
    saveScreenshot(*screen, QStringLiteral("till_cart_actions_en"));
}

TEST_F(CartActionsTest, TheLineTilesCarryTheLineKeys)
{
    CartLinesView::install(*screen);
    VaxelPOSScreenState::AddOptions two;
    two.quantity = 2.5;
    // Marked as weighed, the Tea goes straight into the cart in Piece, with no unit picker to
    // answer.
    two.fromScale = true;
    state().addToCart(product(1), two);
    screen->hooks().numpadMode(QStringLiteral("discount"));
    screen->hooks().lineTapped(0);
    screen->hooks().numpadKey(QStringLiteral("1"));
    screen->hooks().numpadKey(QStringLiteral("0"));
    ASSERT_TRUE(screen->hooks().applyPendingInput());
    // This key is left unapplied, so the tile has to show the applied 10% and the pending 7 side
    // by side.
    screen->hooks().numpadKey(QStringLiteral("7"));

    auto* view = screen->cartPanel()->findChild<CartLinesView*>();
    ASSERT_TRUE(view);
    ASSERT_EQ(view->count(), 1);
    // The tile shown now (a changed line gets a new one).
    const auto shownTile = [view] { return qobject_cast<CartLineTile*>(view->itemWidget(view->item(0))); };
    CartLineTile* tile = shownTile();
    ASSERT_TRUE(tile);
    const QString symbol = state().currencySymbol();
    EXPECT_EQ(tile->priceLabel()->text(), "2.50 x 2.50 " + symbol);
    EXPECT_TRUE(tile->unitChip()->text().contains("Piece"));
    EXPECT_EQ(tile->discountBadge()->text(), "10% OFF");
    EXPECT_EQ(tile->pendingChip()->text(), "%: 7");
    EXPECT_EQ(tile->stepperLabel()->text(), "2.5");
    // 2.5 × 2.50 is 6.25, and 10% off leaves 5.625, shown as 5.63. The pending 7 does not count
    // yet.
    EXPECT_EQ(tile->totalLabel()->text(), "5.63 " + symbol);
    for (const char* code : {"en", "ar"}) {
        scope.setLocale(QLocale(QString::fromLatin1(code)));
        QApplication::setLayoutDirection(QLatin1String(code) == QLatin1String("ar") ? Qt::RightToLeft
                                                                                    : Qt::LeftToRight);
        saveScreenshot(*screen, QStringLiteral("till_cart_lines_") + QString::fromLatin1(code));
    }
    // The layout direction belongs to the whole application, so it is put back for the tests that
    // follow.
    QApplication::setLayoutDirection(Qt::LeftToRight);

    QTest::mouseClick(tile->plusKey(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(state().currentCart()[0].qty, 3.5);
    // The plus key changed the line and so replaced its tile; the old pointer must not be used
    // from here on.
    QTest::mouseClick(shownTile()->unitChip(), Qt::LeftButton);
    ASSERT_TRUE(openDialog<LineUomDialog>());
    // Rejecting the dialog closes it without choosing a unit, which leaves the line in place for
    // the remove key.
    screen->findChild<LineUomDialog*>()->reject();
    QTest::mouseClick(shownTile()->removeKey(), Qt::LeftButton);
    EXPECT_TRUE(state().currentCart().empty());
    ASSERT_TRUE(settle(state()));
}

}  // namespace
