/*
 * Drives the selling screen by key events and checks how they are told apart as scans, function
 * keys, line moves and typed numbers. Scans are recognised by the time between keys, so the
 * fixture replaces the clock and moves it by hand in key, on which scan is built. Tests begin with
 * open, which shows the screen, adds the shift's cash work and finds the keyboard handler. They
 * then send keys, let the state settle and look at the cart, the pending number or the snack bar.
 */
#include "ui/till/till_keyboard.h"
#include "core/printing/network_printer_service.h"
#include "core/printing/print_queue.h"
#include "core/printing/printing_fixture.h"
#include "core/shifts/cash_category_service.h"
#include "core/shifts/cash_movement_service.h"
#include "till_screen_fixture.h"
#include "ui/till/close_session_dialog.h"
#include "ui/till/till_cart_actions.h"
#include "ui/till/till_cash_setup.h"
#include "ui/widgets/snack_bar.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

// The selling screen with the shift's cash work put onto it; the clock
// moves only when the test moves it.
struct TillKeyboardTest : TillScreenFixture {
    CashMovementService& movements = graph.cashMovements;
    CashCategoryService& categories = graph.cashCategories;
    NetworkPrinterService networkPrinters{store};
    RecordingBridge bridge;
    LocalPrinterService printer{store, settings, networkPrinters, bridge};
    PrintQueue printQueue;
    // Milliseconds since kNow as the replaced clock tells them; key moves it on after each press.
    qint64 ms = 0;
    // Set by open and null before that.
    TillKeyboard* keyboard = nullptr;

    void SetUp() override
    {
        TillScreenFixture::SetUp();
        // The function reads ms at each call, so raising ms is enough to let time pass, and no
        // test has to sleep.
        Clock::set([this] { return kNow.addMSecs(ms); });
        signIn({QStringLiteral("pos_access"), QStringLiteral("pos.operations.expense")});
        openShift();
        settings.setEnableBarcodeScale(true);
        // Tea and the Box unit of Water share the barcode 6281 on purpose, so a scan shows which
        // of the two is looked up first. Cheese is found by its scale code instead of a barcode.
        putProducts(
            {Json{{"id", 1}, {"name", "Tea"}, {"barcode", "6281"}, {"list_price", 3}},
             Json{{"id", 2}, {"name", "Cheese"}, {"is_scale_product", 1}, {"scale_code", "12345"}, {"list_price", 40}},
             Json{{"id", 3},
                  {"name", "Water"},
                  {"list_price", 1},
                  {"uom_barcodes", Json::array({Json{{"barcode", "6281"}, {"uomId", 7}, {"uomName", "Box"}}})}}});
    }

    VaxelPOSScreen& open()
    {
        VaxelPOSScreen& s = openScreen();
        // The cash work is installed onto a screen that already exists, so openScreen comes first.
        TillCashSetup::install(
            s, TillCashSetup::Services{movements, categories, printer, printQueue, cashier, signedInUser});
        keyboard = s.findChild<TillKeyboard*>();
        // Waits until the order and the three products are loaded; a scan sent earlier could find
        // no product to match.
        EXPECT_TRUE(waitFor([&] { return s.state().orders().size() == 1 && s.state().catalog().size() == 3; }));
        return s;
    }

    // A key on the focused widget, at the clock's time, which then moves on by gap.
    void key(Qt::Key k, const QString& text = {}, qint64 gap = 10, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // sendEvent delivers the key at once and to one widget, so the focus decides who sees it
        // first. With no focused widget the screen gets it.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : screen.get();
        QKeyEvent press(QEvent::KeyPress, k, mods, text);
        QApplication::sendEvent(target, &press);
        // Time moves after the press, so the gap lies between this key and the next one.
        ms += gap;
    }
    void scan(const QString& code, qint64 gap = 10)
    {
        // For digits and letters the code of the upper-case character equals the Qt key: 6 gives
        // Key_6 and a gives Key_A. The text keeps the character as written.
        for (const QChar c : code) key(static_cast<Qt::Key>(c.toUpper().unicode()), QString(c), gap);
        key(Qt::Key_Return, QStringLiteral("\r"), gap);
    }

    // Returns a copy of the cart as it is now, so it has to be called again after each change.
    std::vector<PosOrderLine> lines() { return screen->state().currentCart(); }
};

}  // namespace

TEST_F(TillKeyboardTest, AFastScanAddsTheProductAndASlowOneDoesNothing)
{
    VaxelPOSScreen& s = open();
    ASSERT_NE(keyboard, nullptr);
    key(Qt::Key_F5);  // the focus leaves the search field
    EXPECT_FALSE(productPanel().searchField()->hasFocus());
    // At 150 ms a key, Return comes 1050 ms after the first digit. The scan of 6281 below takes 40
    // ms in all.
    scan("9999999", 150);
    ASSERT_TRUE(settle(s.state()));
    EXPECT_TRUE(lines().empty());

    // A unit barcode goes before a product's own barcode.
    scan("6281");
    ASSERT_TRUE(settle(s.state()));
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].productName, "Water");
    EXPECT_EQ(lines()[0].uomName, "Box");
}

TEST_F(TillKeyboardTest, ScaleBarcodesAddTheWeightAndRefuseNoWeight)
{
    VaxelPOSScreen& s = open();
    ASSERT_TRUE(s.state().scaleEnabled());
    ASSERT_NE(s.state().findProductData(2), nullptr);
    EXPECT_TRUE(s.state().findProductData(2)->isScaleProduct);
    key(Qt::Key_F5);
    // After the first two digits comes the scale code 12345, which finds Cheese, and then 01234,
    // which is read as 1.234 of it.
    scan("2012345012347");
    ASSERT_TRUE(settle(s.state()));
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].productName, "Cheese");
    EXPECT_DOUBLE_EQ(lines()[0].qty, 1.234);

    // The same scale code with 00000 as its weight. It must neither add a second line nor change
    // the first, so 1.234 stays.
    scan("2012345000007");
    ASSERT_TRUE(settle(s.state()));
    EXPECT_EQ(lines().size(), 1u);
    EXPECT_DOUBLE_EQ(lines()[0].qty, 1.234);
    ASSERT_NE(SnackBar::current(&s), nullptr);
    EXPECT_EQ(SnackBar::current(&s)->text(), "No weight in scale barcode: 2012345000007");

    // Called directly, so the timing of keys plays no part and the code may hold any characters.
    keyboard->processScannedBarcode("UNKNOWN-1");
    EXPECT_EQ(SnackBar::current(&s)->text(), "Product not found: UNKNOWN-1");
}

TEST_F(TillKeyboardTest, FunctionKeysArrowsAndDigits)
{
    VaxelPOSScreen& s = open();
    s.state().addToCart(s.state().catalog().at(0));
    s.state().addToCart(s.state().catalog().at(2));
    ASSERT_TRUE(settle(s.state()));
    key(Qt::Key_F6, {}, 10, Qt::ControlModifier);  // modifiers make no difference
    EXPECT_EQ(s.state().inputMode(), "price");
    key(Qt::Key_F7);
    EXPECT_EQ(s.state().inputMode(), "discount");
    // Read after the first F7, so the check below covers what a second press does while discount
    // is already the mode.
    const QString type = s.state().discountType();
    key(Qt::Key_F7);
    EXPECT_NE(s.state().discountType(), type);
    key(Qt::Key_Down);
    EXPECT_EQ(s.state().selectedLineIndex(), 0);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(s.state().selectedLineIndex(), 1);
    key(Qt::Key_1, "1");
    key(Qt::Key_Period, ".");
    // The second point is dropped and the keypad's 5 counts like the one in the main row, so 1 . .
    // 5 gives 1.5.
    key(Qt::Key_Period, ".");
    key(Qt::Key_5, "5", 10, Qt::KeypadModifier);
    EXPECT_EQ(s.state().pendingInput(), "1.5");
    key(Qt::Key_Backspace);
    EXPECT_EQ(s.state().pendingInput(), "1.");

    // Enter hands the typed number to the cart's own checks: Water has no
    // stock, so 1.4 of it is refused and the line stays as it was.
    new TillCartActions(s, &uoms);
    // F7 left the mode on discount; without this the typed number would be taken as a discount.
    // Key 4 then turns the pending 1. into 1.4.
    s.state().setInputMode(QStringLiteral("qty"));
    key(Qt::Key_4, "4");
    key(Qt::Key_Enter, "\r", 10, Qt::KeypadModifier);
    ASSERT_TRUE(settle(s.state()));
    ASSERT_NE(SnackBar::current(&s), nullptr);
    EXPECT_EQ(SnackBar::current(&s)->text(), "⚠️ Insufficient stock for Water (Max: 0.000)");
    EXPECT_DOUBLE_EQ(lines()[1].qty, 1);
    // Sets a known pending number again, so the next check can tell that the 7 went to the search
    // field and did not become 1.7.
    s.state().setPendingInput(QStringLiteral("1."));

    // In the search field the keys are the field's.
    productPanel().searchField()->setFocus();
    key(Qt::Key_7, "7");
    EXPECT_EQ(s.state().pendingInput(), "1.");
    // The focus is still in the search field, and F9 opens a second order all the same: function
    // keys are not left to the field.
    key(Qt::Key_F9);
    ASSERT_TRUE(waitFor([&] { return s.state().orders().size() == 2; }));
}

TEST_F(TillKeyboardTest, CloseAndTheActionsMenuComeFromTheShiftsCashWork)
{
    VaxelPOSScreen& s = open();
    QMenu menu;
    ASSERT_TRUE(s.hooks().fillActionsMenu);
    s.hooks().fillActionsMenu(menu);
    QStringList texts;
    // Separators are written as a bar, so one comparison covers the entries, their order and their
    // grouping. SetUp signs in with the expense right and without one for cash in, and no cash-in
    // entry is expected.
    for (QAction* action : menu.actions()) texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
    EXPECT_EQ(texts, (QStringList{"Refund", "|", "Record Expense", "Cash Out"}));

    ASSERT_TRUE(s.hooks().closeSession);
    s.hooks().closeSession();
    // The dialog may appear after the hook has returned and then loads its figures, so both are
    // waited for before Cancel is pressed.
    ASSERT_TRUE(waitFor([&] { return s.findChild<CloseSessionDialog*>() != nullptr; }));
    CloseSessionDialog* dialog = s.findChild<CloseSessionDialog*>();
    ASSERT_TRUE(waitFor([&] { return !dialog->isLoading(); }));
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    // Cancelling must leave the shift open.
    EXPECT_TRUE(sessions.hasActiveSession());
}
