#include "checkout_till_fixture.h"
#include "core/partners/partner_store.h"
#include "ui/till/checkout_hand_off.h"
#include "ui/till/partner_selection_dialog.h"
#include "ui/till/till_cart_actions.h"
#include "ui/till/till_customer_actions.h"
#include "ui/till/till_keyboard.h"
#include "ui/till/variant_selection_dialog.h"

#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QThreadPool>

using namespace std::chrono_literals;

// A sale made with the keyboard alone, every key a key event on whatever has
// the focus: a scan, the variant picker opened and left with Escape, the
// quantity typed after F5, the customer picked with F4, Down and Enter, the
// payment with F2, the tendered amount and Enter.
namespace {

struct KeyboardSale : CheckoutTillFixture {
    PartnerStore partners{store};

    void SetUp() override
    {
        CheckoutTillFixture::SetUp();
        store.writeTable("payment_methods", {Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}, {"is_active", 1}}});
        putProducts({Json{{"id", 1},
                          {"name", "Tea"},
                          {"barcode", "6281000000017"},
                          {"list_price", 4},
                          {"qty_available", 20},
                          {"type", "consu"}},
                     Json{{"id", 2}, {"name", "Shirt"}, {"default_code", "SHIRT"}, {"list_price", 10.0}}});
        store.writeTable("product_variants",
                         {Json{{"id", 21},
                               {"product_tmpl_id", 2},
                               {"name", "Shirt red"},
                               {"list_price", 12.0},
                               {"barcode", "7472846357014"},
                               {"allow_negative_stock", 1}},
                          Json{{"id", 22}, {"product_tmpl_id", 2}, {"name", "Shirt blue"}, {"list_price", 11.0}}});
        moves.createMove(QStringLiteral("adjustment"), std::nullopt, 1, QStringLiteral("Tea"), 20);
        Partner mona(1, QStringLiteral("Mona"));
        mona.phone = QStringLiteral("0100");
        partners.save(mona);
        VaxelPOSScreen::addSetup([this](VaxelPOSScreen& s) { TillCustomerActions::install(s, cloud); });
    }
    void TearDown() override
    {
        VaxelPOSScreen::clearSetups();
        CheckoutTillFixture::TearDown();
    }

    // A till open on a new shift, the search field in focus and one Tea
    // scanned into the cart.
    VaxelPOSScreen& tillWithOneTea()
    {
        signIn({QStringLiteral("pos_access")}, true);
        openShift();
        VaxelPOSScreen& s = openTill();
        settleEvents();
        EXPECT_TRUE(productPanel().searchField()->hasFocus());
        // The scanner types Tea's barcode into the search field: one Tea.
        type(QStringLiteral("6281000000017"));
        EXPECT_TRUE(settle(s.state()));
        EXPECT_EQ(s.state().currentCart().size(), 1u);
        return s;
    }

    VaxelPOSScreen& openTill()
    {
        VaxelPOSScreen& s = openScreen();
        new TillCartActions(s, &uoms);
        new TillKeyboard(s);
        attachCheckout(s);
        EXPECT_TRUE(waitFor([&] { return s.state().orders().size() == 1 && s.state().catalog().size() == 2; }));
        return s;
    }

    // A key pressed and released on the focused widget, as the keyboard sends it.
    // Without a focused widget (no active window) the key goes to the window under the keyboard.
    void press(Qt::Key key)
    {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : screen->window(), key);
    }
    void type(const QString& text)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClicks(target, text);
    }
    // A window shown takes the keys, as the window manager makes it the active window (a dialog
    // that opened, the till's window again when it closed).
    static bool activated(QWidget* dialog)
    {
        if (!dialog || !QTest::qWaitForWindowExposed(dialog)) return false;
        dialog->activateWindow();
        return waitFor([dialog] { return QApplication::activeWindow() == dialog; });
    }
    // Lets posted events (focus moves, closed dialogs) land.
    static void settleEvents()
    {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
};

}  // namespace

TEST_F(KeyboardSale, ACashierSellsPicksACustomerAndPaysWithTheKeyboardAlone)
{
    VaxelPOSScreen& s = tillWithOneTea();
    QLineEdit* search = productPanel().searchField();
    ASSERT_EQ(s.state().currentCart().size(), 1u);

    // The shirt's code opens its variants; Escape leaves them unchosen.
    settleEvents();
    type(QStringLiteral("SHIRT"));
    ASSERT_TRUE(waitFor([&] { return s.findChild<VariantSelectionDialog*>() != nullptr; }));
    QPointer<VariantSelectionDialog> variants = s.findChild<VariantSelectionDialog*>();
    ASSERT_TRUE(activated(variants));
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !variants || !variants->isVisible(); }));
    ASSERT_EQ(s.state().currentCart().size(), 1u);

    // F5 and the digits: the quantity of the selected line, not the search text. F5 may come
    // before the till's window is active again, which then gives the focus back where it was.
    press(Qt::Key_F5);
    ASSERT_TRUE(activated(&s));
    settleEvents();
    EXPECT_FALSE(search->hasFocus());
    EXPECT_EQ(s.state().inputMode(), "qty");
    press(Qt::Key_3);
    settleEvents();
    EXPECT_EQ(s.state().pendingInput(), "3");
    press(Qt::Key_Return);
    ASSERT_TRUE(settle(s.state()));
    EXPECT_TRUE(search->text().isEmpty());
    ASSERT_EQ(s.state().currentCart().size(), 1u);
    EXPECT_DOUBLE_EQ(s.state().currentCart()[0].qty, 3);

    // F4 opens the customer picker; Down reaches the first customer, Enter takes her.
    press(Qt::Key_F4);
    ASSERT_TRUE(waitFor([&] { return s.findChild<PartnerSelectionDialog*>() != nullptr; }));
    QPointer<PartnerSelectionDialog> picker = s.findChild<PartnerSelectionDialog*>();
    ASSERT_TRUE(waitFor([&] { return !picker->isLoading(); }));
    ASSERT_TRUE(activated(picker));
    ASSERT_TRUE(picker->searchField()->hasFocus());
    press(Qt::Key_Down);
    EXPECT_EQ(picker->list()->currentIndex().row(), 0);
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !picker || !picker->isVisible(); }));
    ASSERT_TRUE(activated(&s));
    ASSERT_TRUE(settle(s.state()));
    ASSERT_TRUE(s.state().selectedPartner().has_value());
    EXPECT_EQ(s.state().currentOrder().partnerId, 1);

    // F2 opens the payment; 20 tendered for 12 and Enter complete the sale.
    settleEvents();
    press(Qt::Key_F2);
    ASSERT_TRUE(waitFor([&] { return handOff->paymentDialog() != nullptr; }));
    PaymentDialog* payment = handOff->paymentDialog();
    ASSERT_TRUE(waitFor([&] { return !payment->isLoading() && payment->isPrinterInfoLoaded(); }));
    ASSERT_TRUE(activated(payment));
    ASSERT_TRUE(waitFor([&] { return payment->amountField()->hasFocus(); }))
        << QApplication::focusWidget()->objectName().toStdString();
    type(QStringLiteral("20"));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return handOff->paymentDialog() == nullptr; }));
    ASSERT_TRUE(settle(s.state()));

    const std::vector<PosOrder> paid = orders.getOrdersBySession(*s.state().currentSession()->id);
    const auto sold = std::find_if(paid.begin(), paid.end(), [](const PosOrder& o) { return o.state == "paid"; });
    ASSERT_NE(sold, paid.end());
    EXPECT_EQ(sold->partnerId, 1);
    ASSERT_EQ(sold->lines.size(), 1u);
    EXPECT_DOUBLE_EQ(sold->lines[0].qty, 3);
    EXPECT_DOUBLE_EQ(sold->amountPaid, 12);
    EXPECT_DOUBLE_EQ(sold->amountReturn, 8);
}

// A number tapped on the numpad while the search field keeps the focus (the
// numpad's keys do not take it) is written into the selected line by Enter.
TEST_F(KeyboardSale, ANumberTappedOnTheNumpadIsTakenByEnter)
{
    VaxelPOSScreen& s = tillWithOneTea();
    QLineEdit* search = productPanel().searchField();
    ASSERT_EQ(s.state().currentCart().size(), 1u);
    ASSERT_EQ(s.state().selectedLineIndex(), 0);

    QTest::mouseClick(cart().digitKey("4"), Qt::LeftButton);
    settleEvents();
    EXPECT_EQ(s.state().pendingInput(), "4");
    ASSERT_TRUE(search->hasFocus());
    press(Qt::Key_Return);
    ASSERT_TRUE(settle(s.state()));
    EXPECT_DOUBLE_EQ(s.state().currentCart()[0].qty, 4);
    EXPECT_TRUE(s.state().pendingInput().isEmpty());
    EXPECT_TRUE(search->text().isEmpty());
}

// A variant's barcode scanned into the search field adds that variant's
// line at once, without the variant picker.
TEST_F(KeyboardSale, AVariantsBarcodeAddsItsLineWithoutThePicker)
{
    VaxelPOSScreen& s = tillWithOneTea();
    type(QStringLiteral("7472846357014"));
    ASSERT_TRUE(settle(s.state()));
    EXPECT_EQ(s.findChild<VariantSelectionDialog*>(), nullptr);
    ASSERT_EQ(s.state().currentCart().size(), 2u);
    const PosOrderLine red = s.state().currentCart()[1];
    EXPECT_EQ(red.productId, 2);
    EXPECT_EQ(red.variantId, 21);
    EXPECT_EQ(red.productName, "Shirt red");
    EXPECT_DOUBLE_EQ(red.priceUnit, 12);
    EXPECT_TRUE(productPanel().searchField()->text().isEmpty());
}
