/*
 * Runs the whole till screen against stored users, shifts, products and orders, working it by
 * mouse and keyboard and checking widgets, screen state and stored orders against each other. The
 * usual order is to sign in with chosen rights, open a shift, store products or drafts, and only
 * then open the screen, so that it starts from that data. Orders and cart changes arrive later
 * than the action that causes them, so tests wait with waitFor() or settle() before reading them.
 * Paying, closing the shift and extra keys leave the screen through its hooks, which tests fill
 * with counters.
 */
#include "till_screen_fixture.h"
#include "ui/shell/menu_screens.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/till/product_card_delegate.h"
#include "ui/till/till_registration.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace {

// The text must match in full, and a label counts only while it is really on show: isVisible() is
// false as soon as one of its parents is hidden. The screen must therefore be shown before this is
// asked.
bool showsText(QWidget& root, const QString& text)
{
    for (auto* label : root.findChildren<QLabel*>()) {
        if (label->isVisible() && label->text() == text) return true;
    }
    return false;
}

}  // namespace

TEST_F(TillScreenFixture, WithoutTheTillRightOnlyAccessDeniedIsShown)
{
    // The user has a right, but not the till's, and a shift is open, so the missing right alone
    // can be what keeps the screen shut.
    signIn({QStringLiteral("dashboard")});
    const long long shift = openShift();
    VaxelPOSScreen& s = openScreen();
    EXPECT_TRUE(s.accessDenied());
    auto* frame = s.findChild<OdooScaffold*>();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->title(), "Access Denied");
    EXPECT_EQ(frame->applicationId(), "pos_app");
    EXPECT_TRUE(showsText(s, "You do not have permission to access the POS system."));
    // A refused screen has no cart panel at all, so code that reaches for cartPanel() must expect
    // null there. Nor may opening it leave an order behind in the shift.
    EXPECT_FALSE(s.cartPanel());
    EXPECT_TRUE(orders.getOrdersBySession(shift).empty());
}

TEST_F(TillScreenFixture, WithoutAShiftNothingCanBeSold)
{
    signIn({QStringLiteral("pos_access")});
    VaxelPOSScreen& s = openScreen();
    EXPECT_FALSE(cart().orderTabs()->isVisible());
    EXPECT_FALSE(productPanel().orderStrip()->isVisible());
    EXPECT_EQ(cart().emptyCartLabel()->text(), "No active order");
    EXPECT_TRUE(cart().taxesValue()->text().endsWith("0.00"));
    EXPECT_TRUE(cart().totalValue()->text().endsWith("0.00"));
    EXPECT_FALSE(cart().payButton()->isEnabled());
    int paid = 0;
    s.hooks().pay = [&] { ++paid; };
    // F2 is the keyboard's way to pay. It must respect the same condition as the disabled button,
    // or a key press would start a payment with no order.
    QTest::keyClick(productPanel().searchField(), Qt::Key_F2);
    EXPECT_EQ(paid, 0);
}

TEST_F(TillScreenFixture, ASaleIsBuiltFromTheGrid)
{
    signIn({QStringLiteral("pos_access")});
    openShift();
    // One product has a fractional stock, the other is a service with no stock figure.
    putProducts({Json{{"id", 1}, {"name", "Tea"}, {"list_price", 2.5}, {"qty_available", 2.5}},
                 Json{{"id", 2}, {"name", "Wash"}, {"type", "service"}, {"list_price", 10}}});
    VaxelPOSScreen& s = openScreen();
    // The first order is made by the screen itself once a shift is open, and it appears some time
    // after opening.
    ASSERT_TRUE(waitFor([&] { return s.state().orders().size() == 1; }));
    const QString name = s.state().orders()[0].name;
    // The number in brackets counts the order's items: "(0)" now, "(1)" after the tap below.
    EXPECT_EQ(cart().orderTabs()->tabText(0), name + "(0)");
    EXPECT_EQ(cart().emptyCartLabel()->text(), "No items added");
    EXPECT_FALSE(cart().payButton()->isEnabled());
    ASSERT_EQ(productPanel().orderChips().size(), 1);
    // A lone order carries no close mark; with two orders both chips have one, as a later test
    // shows.
    EXPECT_TRUE(productPanel().chipCloseMarks().isEmpty());
    EXPECT_EQ(productPanel().productArea()->currentWidget(), productPanel().grid());

    QTableView* grid = productPanel().grid();
    const QRect cell = grid->visualRect(grid->model()->index(0, 0));
    // visualRect() answers in viewport coordinates, so the click has to go to the viewport and not
    // to the table itself.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(settle(s.state()));
    EXPECT_EQ(cart().orderTabs()->tabText(0), name + "(1)");
    EXPECT_TRUE(cart().payButton()->isEnabled());
    EXPECT_EQ(cart().payButton()->text(), "PAY NOW");
    EXPECT_TRUE(cart().totalValue()->text().endsWith("2.50"));
    // The line is in the stored order too, not just in the cart on screen. The order's id is
    // optional and is read only after settle() has succeeded.
    EXPECT_EQ(orders.getOrderById(*s.state().orders()[0].id)->lines.size(), 1u);

    int paid = 0;
    s.hooks().pay = [&] { ++paid; };
    // The button and F2 lead to the same hook, one call each, hence 2.
    QTest::mouseClick(cart().payButton(), Qt::LeftButton);
    QTest::keyClick(productPanel().searchField(), Qt::Key_F2);
    EXPECT_EQ(paid, 2);
}

TEST_F(TillScreenFixture, TypingABarcodeAddsTheProductAndEmptiesTheField)
{
    signIn({QStringLiteral("pos_access")});
    openShift();
    putProducts({Json{{"id", 1}, {"name", "Tea"}, {"barcode", "6281"}, {"list_price", 3}},
                 Json{{"id", 2}, {"name", "Coffee"}, {"list_price", 4}}});
    VaxelPOSScreen& s = openScreen();
    ASSERT_TRUE(waitFor([&] { return s.state().orders().size() == 1; }));
    QLineEdit* search = productPanel().searchField();
    // "co" is found in "Coffee" but not in "Tea", which leaves one card.
    QTest::keyClicks(search, "co");
    ASSERT_TRUE(settle(s.state()));
    EXPECT_EQ(productPanel().gridModel()->productCount(), 1);
    // The grid shows the state's own list, not a copy made at each change.
    EXPECT_EQ(&productPanel().gridModel()->shownProducts(), &s.state().visibleProducts());
    search->clear();
    // No Enter is pressed: the product is taken as soon as the typed text equals its barcode. The
    // field must be empty by then, which is why "co" was cleared first, or the text would read
    // "co6281".
    QTest::keyClicks(search, "6281");
    EXPECT_EQ(search->text(), "");
    ASSERT_TRUE(settle(s.state()));
    ASSERT_EQ(s.state().currentCart().size(), 1u);
    EXPECT_EQ(s.state().currentCart()[0].productName, "Tea");
    // Emptying the field also lifts the search, so both products are back in the grid.
    EXPECT_EQ(productPanel().gridModel()->productCount(), 2);
}

TEST_F(TillScreenFixture, DeliveryWithoutAFee)
{
    signIn({QStringLiteral("pos_access")});
    openShift();
    putProducts({Json{{"id", 1}, {"name", "Tea"}, {"list_price", 3}}});
    VaxelPOSScreen& s = openScreen();
    // Both waits are needed: addToCart() works on the current order, and at(0) needs a loaded
    // product.
    ASSERT_TRUE(waitFor([&] { return s.state().orders().size() == 1 && s.state().catalog().size() == 1; }));
    s.state().addToCart(s.state().catalog().at(0));
    QTest::mouseClick(cart().deliverySwitch(), Qt::LeftButton);
    EXPECT_TRUE(s.state().isDelivery());
    // The fee has a row among the totals and a field to type in. Without a fee the row stays
    // hidden and the field is empty rather than showing a zero.
    EXPECT_FALSE(cart().deliveryFeeRow()->isVisible());
    EXPECT_TRUE(cart().deliveryFeeField()->isVisible());
    EXPECT_EQ(cart().deliveryFeeField()->text(), "");
    EXPECT_EQ(cart().payButton()->text(), "Complete for Delivery");
    // Typing alone is enough to change the total: 3.00 for the tea and 7.50 for the delivery make
    // 10.50.
    QTest::keyClicks(cart().deliveryFeeField(), "7.5");
    EXPECT_EQ(s.state().deliveryFee(), 7.5);
    EXPECT_TRUE(cart().deliveryFeeRow()->isVisible());
    EXPECT_TRUE(cart().totalValue()->text().endsWith("10.50"));
}

TEST_F(TillScreenFixture, TwoOrdersCarryCloseMarksAndChipsSwitchTabs)
{
    signIn({QStringLiteral("pos_access")});
    const long long shift = openShift();
    // The third argument puts one item into draft A; B is stored without it and stays empty, as
    // the tab texts "A(1)" and "B(0)" confirm.
    storeDraft(shift, "A", 1);
    storeDraft(shift, "B");
    VaxelPOSScreen& s = openScreen();
    ASSERT_TRUE(waitFor([&] { return s.state().orders().size() == 2; }));
    ASSERT_EQ(productPanel().chipCloseMarks().size(), 2);
    EXPECT_EQ(cart().orderTabs()->tabText(0), "A(1)");
    EXPECT_EQ(cart().orderTabs()->tabText(1), "B(0)");
    // The chips and the tabs are two views of one current order, so a click on a chip must move
    // the state's index, the tab and the chip's own mark together.
    QTest::mouseClick(productPanel().orderChips()[1], Qt::LeftButton);
    EXPECT_EQ(s.state().currentOrderIndex(), 1);
    EXPECT_EQ(cart().orderTabs()->currentIndex(), 1);
    EXPECT_TRUE(productPanel().orderChips()[1]->property("current").toBool());
}

TEST_F(TillScreenFixture, CategoriesFilterTheGrid)
{
    signIn({QStringLiteral("pos_access")});
    store.writeTable("pos_categories", {Json{{"id", 4}, {"name", "Drinks"}}});
    // Tea belongs to category 4, Bread to none, so Bread can be listed under "All" but not under
    // "Drinks". No shift is opened: browsing the grid does not need one.
    putProducts({Json{{"id", 1}, {"name", "Tea"}, {"pos_categ_ids", {4}}}, Json{{"id", 2}, {"name", "Bread"}}});
    openScreen();
    QListWidget* bar = productPanel().categoryBar();
    // The bar has one row more than there are stored categories, because "All" comes first.
    ASSERT_EQ(bar->count(), 2);
    EXPECT_EQ(bar->item(0)->text(), "All");
    EXPECT_EQ(bar->currentRow(), 0);
    QTest::mouseClick(bar->viewport(), Qt::LeftButton, {}, bar->visualItemRect(bar->item(1)).center());
    ASSERT_TRUE(settle(screen->state()));
    EXPECT_EQ(productPanel().gridModel()->productCount(), 1);
    EXPECT_EQ(bar->currentRow(), 1);
}

TEST_F(TillScreenFixture, AnEmptyCatalogueOffersProductsByRight)
{
    signIn({QStringLiteral("pos_access")});
    openScreen();
    EXPECT_EQ(productPanel().productArea()->currentWidget(), productPanel().emptyView());
    EXPECT_TRUE(showsText(productPanel(), "No products available"));
    EXPECT_FALSE(productPanel().createProductButton()->isVisible());
    // The first screen is dropped before the user changes, and a new one is opened for the second
    // user. That user also has product_create, the right that brings the button out.
    screen.reset();
    users.logout();
    User admin;
    admin.username = "boss";
    admin.name = "boss";
    admin.password = "secret-pw";
    admin.accessRights.set("pos_access", true);
    admin.accessRights.set("product_create", true);
    users.createVerifiedUser(admin);
    ASSERT_TRUE(users.signInVerified("boss"));
    openScreen();
    EXPECT_TRUE(productPanel().createProductButton()->isVisible());
}

TEST_F(TillScreenFixture, TheUserChipShowsTheFirstLetter)
{
    signIn({QStringLiteral("pos_access")});
    VaxelPOSScreen& s = openScreen();
    // The letter is the upper-case form of the first one in "cashier".
    EXPECT_EQ(s.header()->avatarLetter()->text(), "C");
    EXPECT_EQ(s.header()->userChip()->text(), "cashier");
}

TEST_F(TillScreenFixture, SetupsFillTheHooksOfEveryNewScreen)
{
    signIn({QStringLiteral("pos_access")});
    openShift();
    std::vector<int> keys;
    int closes = 0;
    // A setup runs on each screen made after it is added, with the cart panel already there to be
    // filled. This one holds references to locals of the test.
    VaxelPOSScreen::addSetup([&](VaxelPOSScreen& made) {
        made.hooks().keyPressed = [&](QKeyEvent& event) {
            keys.push_back(event.key());
            // True means the key is used up and goes no further; false lets it on to the field. So
            // F9 is recorded and swallowed, while A is recorded and typed.
            return event.key() == Qt::Key_F9;
        };
        made.hooks().closeSession = [&] { ++closes; };
        made.cartPanel()->setCustomerArea(new QLabel("Their customer area"));
    });
    VaxelPOSScreen& s = openScreen();
    // Setups outlive the screen they were added for. Left in place, this one would run for the
    // next test's screen with references to locals that are gone.
    VaxelPOSScreen::clearSetups();
    QTest::keyClick(productPanel().searchField(), Qt::Key_F9);
    QTest::keyClick(productPanel().searchField(), Qt::Key_A);
    EXPECT_EQ(keys, (std::vector<int>{Qt::Key_F9, Qt::Key_A}));
    EXPECT_EQ(productPanel().searchField()->text(), "a");  // only a key the hook left reaches the field
    // Keys typed into a dialog over the screen are the dialog's.
    QDialog dialog(&s);
    auto* field = new QLineEdit(&dialog);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(field, Qt::Key_B);
    EXPECT_EQ(keys.size(), 2u);
    EXPECT_EQ(field->text(), "b");
    dialog.close();
    QTest::mouseClick(s.header()->closeButton(), Qt::LeftButton);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(qobject_cast<QLabel*>(cart().customerArea())->text(), "Their customer area");
}

TEST_F(TillScreenFixture, TheUserChipOpensTheUsersDetailsOnlyForASignedInUser)
{
    signIn({QStringLiteral("pos_access")});
    VaxelPOSScreen& s = openScreen();
    QStringList shown;
    // The dialog is modal, so the click below does not return while it is open. The timer is set
    // beforehand and fires inside the dialog's own event loop, where it collects the texts and
    // closes it; without that the test would hang.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_TRUE(dialog);
        for (auto* label : dialog->findChildren<QLabel*>()) shown << label->text();
        dialog->close();
    });
    QTest::mouseClick(s.header()->userChip(), Qt::LeftButton);
    EXPECT_TRUE(shown.contains("User Information"));
    EXPECT_TRUE(shown.contains("@cashier"));
    EXPECT_TRUE(shown.contains("POS User"));
    EXPECT_TRUE(shown.contains("Active"));
    EXPECT_TRUE(shown.contains("Limited access based on assigned permissions"));

    users.logout();
    // With nobody signed in the header falls back to "User" and its first letter.
    s.header()->refresh();
    EXPECT_EQ(s.header()->avatarLetter()->text(), "U");
    EXPECT_EQ(s.header()->userChip()->text(), "User");
    s.header()->showUserInfo();  // nobody signed in: nothing opens
    EXPECT_FALSE(QApplication::activeModalWidget());
}

TEST_F(TillScreenFixture, TheScreenIsRegisteredForTheShiftScreens)
{
    registerTillScreens();
    EXPECT_TRUE(MenuScreens::builderFor("VaxelPOSScreen"));
    // The registry is shared by the whole program, so the real builder is replaced by an empty one
    // before the next test runs.
    MenuScreens::registerScreen("VaxelPOSScreen", {});
    // The setups it added build from the program's graph, which tests do not install.
    VaxelPOSScreen::clearSetups();
}

// The till in Arabic: its header, its switches, its cards and its messages
// speak Arabic.
TEST_F(TillScreenFixture, TheArabicTillSpeaksArabic)
{
    // The language is set before the screen is opened, so its texts are made in Arabic from the
    // start.
    scope.setLocale(QLocale(QStringLiteral("ar")));
    // A failed ASSERT leaves the test early; the guard puts English back even then.
    const auto english = qScopeGuard([this] { scope.setLocale(QLocale(QStringLiteral("en"))); });
    signIn({QStringLiteral("pos_access")});
    openShift();
    putProducts({Json{{"id", 1}, {"name", "Tea"}, {"list_price", 2.5}},
                 Json{{"id", 2}, {"name", "Wash"}, {"type", "service"}, {"list_price", 10}},
                 Json{{"id", 3}, {"name", "Cola"}, {"categ_name", "Drinks"}, {"type", "product"}, {"list_price", 3}}});
    VaxelPOSScreen& s = openScreen();
    ASSERT_TRUE(waitFor([&] { return s.state().orders().size() == 1; }));
    EXPECT_TRUE(s.header()->connectedBadge()->text().endsWith(QStringLiteral(" متصل")))
        << s.header()->connectedBadge()->text().toStdString();
    EXPECT_EQ(cart().deliverySwitch()->label(), QStringLiteral("🚚 متوقف"));

    // Tea has neither category nor type and gets the words for "general" and "product"; Wash
    // differs by its type. Cola's category is stored data, so "Drinks" stays untranslated beside a
    // translated type.
    QStringList lines;
    for (const auto& product : s.state().catalog().products())
        lines << ProductCardDelegate::categoryLine(&s.state(), product);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("عام • منتج"), QStringLiteral("عام • خدمة"),
                                  QStringLiteral("Drinks • منتج")}));

    QStringList messages;
    QObject::connect(&s.state(), &VaxelPOSScreenState::message, &s,
                     [&messages](const QString& text, VaxelPOSScreenState::MessageKind, int) { messages << text; });
    s.state().handleSearchSubmit(QStringLiteral("nothing"));
    // value(0) gives an empty text when no message came, so the check fails cleanly instead of
    // reading past the list's end.
    EXPECT_EQ(messages.value(0), QStringLiteral("المنتج غير موجود: nothing"));
}
