/*
 * Checks how the payment dialog looks and what its receipt says. The parameterized test takes one
 * sale through the dialog, a split and the receipt view in each language and theme, saving
 * pictures on the way. The plain tests measure whether the amounts fit at three window sizes,
 * which language a receipt takes, and which values reach it. All of them start from the sale built
 * by the shared fixture class, and the size checks rely on layout being settled before geometry is
 * read.
 */
#include "checkout_fixture.h"
#include "core/common/money.h"
#include "core/printing/after_sale_printing.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/checkout/payment_receipt_view.h"
#include "ui/checkout/split_payment_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class CheckoutLooksTest : public CheckoutFixture {
protected:
    void TearDown() override
    {
        resetLook();
        CheckoutFixture::TearDown();
    }

    // Each call stores a new draft. The discount is set before the line goes into the draft
    // because saleOf takes the total and the cart from the stored order. The customer's report
    // language is Arabic while the fixture starts in English, so a test can tell the two apart.
    CheckoutSale sale()
    {
        PosOrderLine wrap = line(kWrap, "Falafel wrap", 3, 10);
        wrap.discount = 10;
        CheckoutSale s = saleOf(storedDraft({wrap, line(kShirt, "T-shirt", 1, 5)}));
        Partner mona(5, "Mona");
        mona.phone = "+20 100 000 0000";
        mona.address = "1 Nile St";
        mona.city = "Cairo";
        mona.reportLanguage = "ar";
        s.customer = mona;
        return s;
    }

    // Lays out what changed before a picture is taken.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); }

    // Runs the check in English and then in Arabic, setting the locale and the layout direction
    // separately. Both are put back at the end, so code after the call is in the fixture's
    // starting language again.
    void inBothDirections(const std::function<void(bool arabic)>& look)
    {
        for (bool arabic : {false, true}) {
            scope.setLocale(QLocale(arabic ? QStringLiteral("ar") : QStringLiteral("en")));
            QApplication::setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
            look(arabic);
        }
        scope.setLocale(QLocale(QStringLiteral("en")));
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    // Whether the whole widget is in sight: shown, and cut by no scrolling area or window edge.
    static bool wholeInSight(const QWidget* widget)
    {
        // visibleRegion is in the widget's own coordinates and clipped by its ancestors. A label
        // of 200 by 40 with its lowest 10 pixels scrolled away gives 200 by 30, which differs from
        // its rect, so the answer is false.
        return widget->isVisible() && widget->visibleRegion().boundingRect() == widget->rect();
    }
};

// The dialog, the split and the receipt view in each language and theme.
class CheckoutLooks : public CheckoutLooksTest,
                      public ::testing::WithParamInterface<std::tuple<const char*, ThemeMode>> {};

}  // namespace

TEST_P(CheckoutLooks, ThePaymentDialogSplitAndReceipt)
{
    const QString code = QString::fromLatin1(std::get<0>(GetParam()));
    const ThemeMode mode = std::get<1>(GetParam());
    const bool arabic = applyLook(scope, code, mode);
    const QString suffix = lookSuffix(code, mode);
    // Asks for the receipt view after payment, which the isShowingReceipt check after F2 depends
    // on.
    preferences.setBool(QStringLiteral("show_receipt_after_payment"), true);
    // Printing is enabled without a network printer, which is why the printer bar is expected to
    // name the system default. Automatic printing is off.
    putPrinterSettings(true, false);
    // Never shown; it only lends the dialog a parent of a known size. It is declared before the
    // dialog so that the dialog is destroyed first; the other way round, the parent would delete a
    // child that the unique_ptr still owns.
    QWidget till;
    till.resize(1280, 720);
    auto dialog = std::make_unique<PaymentDialog>(sale(), services(), &till);
    dialog->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isLoading() && dialog->isPrinterInfoLoaded(); }, 5000));
    EXPECT_EQ(dialog->layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
    EXPECT_EQ(dialog->completeButton()->text(), arabic ? QString("إتمام الدفع") : QString("Complete Payment"));
    EXPECT_EQ(dialog->printerBar()->text(), arabic ? QStringLiteral("طابعة الإيصالات: الطابعة الافتراضية للنظام")
                                                   : QStringLiteral("Receipt Printer: System Default"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("splitHint"))->text(),
              arabic ? QStringLiteral("ادفع بأكثر من طريقة (مثلاً جزء نقدًا وجزء بالبطاقة)")
                     : QStringLiteral("Pay with multiple methods (e.g., part Cash, part Card)"));
    QTest::keyClicks(dialog->amountField(), "100");
    settle();
    saveScreenshot(*dialog, QStringLiteral("payment_dialog") + suffix);

    // Built here from the dialog's own total and methods instead of through its split button.
    // Nothing passes its lines back, so closing it leaves the payment with the 100 typed above.
    SplitPaymentDialog split(dialog->sale().total, dialog->payment().methods(), dialog->sale().orderName, true,
                             currency, dialog.get());
    split.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&split));
    split.amountField()->setText("20");
    split.addPaymentLine();
    settle();
    saveScreenshot(split, QStringLiteral("split_payment_dialog") + suffix);
    split.close();

    // F2 only starts the completion. It ends while the event loop runs, so the wait has to come
    // before the receipt is checked.
    QTest::keyClick(dialog->amountField(), Qt::Key_F2);
    ASSERT_TRUE(waitForCompletion(*dialog));
    ASSERT_TRUE(dialog->isShowingReceipt());
    settle();
    saveScreenshot(*dialog, QStringLiteral("payment_receipt_view") + suffix);
    // Sent to the dialog itself, which now shows the receipt; the key must end it as accepted.
    QTest::keyClick(dialog.get(), Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

// No name generator is given, so the runs are numbered. The last value varies fastest: 0 is
// English light, 1 English dark, 2 Arabic light and 3 Arabic dark.
INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, CheckoutLooks,
                         ::testing::Combine(::testing::Values("en", "ar"),
                                            ::testing::Values(ThemeMode::light, ThemeMode::dark)));

// The cashier sees the change before Enter completes the sale: in the till's window at its
// usual and at its least size, the amount due, the tendered amount and the change stand in
// sight without scrolling; from 1280 by 720 up, so does "Split Payment", and at 1366 by 768
// the amount field too.
TEST_F(CheckoutLooksTest, TheAmountsAndTheChangeNeedNoScrolling)
{
    for (const QSize size : {QSize(1366, 768), QSize(1280, 720), QSize(800, 600)}) {
        // The width alone tells the three sizes apart in a failure message.
        SCOPED_TRACE(size.width());
        QWidget till;
        till.resize(size);
        PaymentDialog dialog(sale(), services(), &till);
        dialog.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Printer information is not waited for in this loop, because the printer bar is examined
        // only in the second part.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isLoading(); }, 5000));
        QTest::keyClicks(dialog.amountField(), "100");
        settle();
        // settle() delivers just the layout requests; this runs whatever else is pending, so the
        // heights and visible regions read below are final.
        QCoreApplication::processEvents();
        EXPECT_LE(dialog.height(), size.height());
        auto* summary = dialog.findChild<QWidget*>(QStringLiteral("paymentSummary"));
        ASSERT_NE(summary, nullptr);
        EXPECT_TRUE(wholeInSight(summary));
        EXPECT_TRUE(wholeInSight(dialog.findChild<QLabel*>(QStringLiteral("amountPaidValue"))));
        EXPECT_TRUE(wholeInSight(dialog.findChild<QLabel*>(QStringLiteral("changeValue"))));
        EXPECT_TRUE(wholeInSight(dialog.completeButton()));
        // The height decides what is required: 768 asks for the split button and the amount field,
        // 720 for the split button only, and 600 for neither.
        if (size.height() >= 720) {
            EXPECT_TRUE(wholeInSight(dialog.splitButton()));
        }
        if (size.height() >= 768) {
            EXPECT_TRUE(wholeInSight(dialog.amountField()));
        }
        saveScreenshot(dialog, QStringLiteral("payment_dialog_%1x%2").arg(size.width()).arg(size.height()));
        // Leaves the dialog without completing the sale, before it and its till are destroyed at
        // the end of the round.
        QTest::keyClick(&dialog, Qt::Key_Escape);
    }
    // With the printer's line under the summary, "Split Payment" stays in sight at 1366 by 768.
    putPrinterSettings(true, false);
    QWidget till;
    till.resize(1366, 768);
    PaymentDialog dialog(sale(), services(), &till);
    dialog.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Here the printer information must have arrived as well, since the bar it fills takes up room
    // in the layout being measured.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isLoading() && dialog.isPrinterInfoLoaded(); }, 5000));
    settle();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.printerBar()->isVisible());
    EXPECT_TRUE(wholeInSight(dialog.splitButton()));
    saveScreenshot(dialog, QStringLiteral("payment_dialog_1366x768_printer"));
}

TEST_F(CheckoutLooksTest, TheLanguageOfTheReceiptAndTickets)
{
    // sale() is called once and then copied, so both sales share one stored draft and differ only
    // in having a customer.
    CheckoutSale withCustomer = sale();
    CheckoutSale walkIn = withCustomer;
    walkIn.customer.reset();
    inBothDirections([&](bool arabic) {
        // Neither dialog is opened, so the language must be known from construction. They are
        // built inside the callback, after the locale has changed.
        const PaymentDialog customer(withCustomer, services());
        EXPECT_EQ(customer.languageCode(), "ar");  // the customer's report language, whatever the interface
        const PaymentDialog anonymous(walkIn, services());
        EXPECT_EQ(anonymous.languageCode(), arabic ? "ar" : "en");
    });
}

TEST_F(CheckoutLooksTest, TheReceiptIsPrintedWithTheSalesValues)
{
    CheckoutSale s = sale();
    s.deliveryFee = 0;
    CheckoutPayment payment(s.total, true);
    // The methods have to be set before a label can be expected. The test picks none itself, so
    // Cash is what the payment settles on.
    payment.setMethods(CheckoutPayment::offeredMethods(store.readTable("payment_methods"), std::nullopt));
    payment.setAmountText("50");
    const SaleReceipt receipt = AfterSalePrinting::receiptOf(s, payment, "ar", now);
    EXPECT_EQ(receipt.cashierName, QString("Huda"));
    EXPECT_EQ(receipt.orderNumber, s.orderName);
    EXPECT_EQ(receipt.orderDate, s.currentOrder->dateOrder);
    EXPECT_EQ(receipt.items, s.cartItems);
    EXPECT_EQ(receipt.customerName, QString("Mona"));
    EXPECT_EQ(receipt.customerPhone, QString("+20 100 000 0000"));
    EXPECT_EQ(receipt.customerAddress, QString("1 Nile St"));
    EXPECT_EQ(receipt.paymentLabel, QString("Cash"));
    EXPECT_DOUBLE_EQ(receipt.amountPaid, 50);
    EXPECT_DOUBLE_EQ(receipt.change, 50 - s.total);
    EXPECT_DOUBLE_EQ(*receipt.taxAmount, s.currentOrder->amountTax);
    // The total already includes the tax, so the receipt's subtotal is the total less the tax,
    // rounded to two places.
    EXPECT_DOUBLE_EQ(receipt.subtotal, Money::round(s.total - s.currentOrder->amountTax, MoneyScale::two()));
    EXPECT_EQ(receipt.language, "ar");

    // A split carries its tenders, printed one a row; a refund names the sales it takes back.
    payment.setSplit({{1, "Cash", 10}, {2, "Card", s.total - 10}});
    // A copy of the first line marked as taken back, added twice. The receipt must name the
    // refunded sale once, with the number that follows "Refund from" in the note. Only the order's
    // lines grow; s.total stays as it was, so tenders of 10 and s.total - 10 still cover it.
    PosOrderLine taken = s.currentOrder->lines.front();
    taken.refundedOrderLineId = 41;
    taken.note = QStringLiteral("Refund from 61ee-20261217-0001");
    s.currentOrder->lines.push_back(taken);
    s.currentOrder->lines.push_back(taken);
    const SaleReceipt split = AfterSalePrinting::receiptOf(s, payment, "en", now);
    EXPECT_EQ(split.paymentLabel, QString("Split Payment"));
    // Fatal, because the next lines index both tenders.
    ASSERT_EQ(split.tenders.size(), 2u);
    EXPECT_EQ(split.tenders[0].method, "Cash");
    EXPECT_DOUBLE_EQ(split.tenders[0].amount, 10);
    EXPECT_EQ(split.tenders[1].method, "Card");
    EXPECT_DOUBLE_EQ(split.tenders[1].amount, s.total - 10);
    EXPECT_EQ(split.refundedOrders, std::vector<QString>{QStringLiteral("61ee-20261217-0001")});
    // This payment has no methods set, so the receipt carries no payment label at all, not an
    // empty text.
    CheckoutPayment nothing(s.total, false);
    EXPECT_FALSE(AfterSalePrinting::receiptOf(s, nothing, "en", now).paymentLabel);

    // A percentage is shown without the currency, while a fixed amount gets the symbol, a minus
    // sign and two decimals.
    EXPECT_EQ(PaymentReceiptView::discountNote(10, "percent", "SAR"), "10% OFF");
    EXPECT_EQ(PaymentReceiptView::discountNote(10, "amount", "SAR"), "-SAR 10.00");
}
