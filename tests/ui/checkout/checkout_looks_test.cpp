#include "checkout_fixture.h"
#include "core/printing/after_sale_printing.h"
#include "support/screenshots.h"
#include "ui/checkout/payment_receipt_view.h"
#include "ui/checkout/split_payment_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class CheckoutLooksTest : public CheckoutFixture {
protected:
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
};

}  // namespace

TEST_F(CheckoutLooksTest, LooksOfThePaymentDialogSplitAndReceipt)
{
    preferences.setBool(QStringLiteral("show_receipt_after_payment"), true);
    putPrinterSettings(true, false);
    inBothDirections([this](bool arabic) {
        const QString suffix = arabic ? QStringLiteral("_ar") : QStringLiteral("_en");
        auto dialog = openDialog(sale());
        EXPECT_EQ(dialog->layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
        EXPECT_EQ(dialog->completeButton()->text(), arabic ? QString("إتمام الدفع") : QString("Complete Payment"));
        EXPECT_EQ(dialog->printerBar()->text(), "Receipt Printer: System Default");
        QTest::keyClicks(dialog->amountField(), "100");
        settle();
        saveScreenshot(*dialog, QStringLiteral("payment_dialog") + suffix);

        SplitPaymentDialog split(dialog->sale().total, dialog->payment().methods(), dialog->sale().orderName, true,
                                 currency, dialog.get());
        split.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&split));
        split.amountField()->setText("20");
        split.addPaymentLine();
        settle();
        saveScreenshot(split, QStringLiteral("split_payment_dialog") + suffix);
        split.close();

        QTest::keyClick(dialog->amountField(), Qt::Key_F2);
        ASSERT_TRUE(waitForCompletion(*dialog));
        ASSERT_TRUE(dialog->isShowingReceipt());
        settle();
        saveScreenshot(*dialog, QStringLiteral("payment_receipt_view") + suffix);
        QTest::keyClick(dialog.get(), Qt::Key_Return);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
    });
}

TEST_F(CheckoutLooksTest, TheLanguageOfTheReceiptAndTickets)
{
    CheckoutSale withCustomer = sale();
    CheckoutSale walkIn = withCustomer;
    walkIn.customer.reset();
    inBothDirections([&](bool arabic) {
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
    EXPECT_DOUBLE_EQ(receipt.subtotal, LineTax::round2(s.total - s.currentOrder->amountTax));
    EXPECT_EQ(receipt.language, "ar");

    payment.setSplit({{1, "Cash", 10}, {2, "Card", s.total - 10}});
    EXPECT_EQ(AfterSalePrinting::receiptOf(s, payment, "en", now).paymentLabel, QString("Split Payment"));
    CheckoutPayment nothing(s.total, false);
    EXPECT_FALSE(AfterSalePrinting::receiptOf(s, nothing, "en", now).paymentLabel);

    EXPECT_EQ(PaymentReceiptView::discountNote(10, "percent", "SAR"), "10% OFF");
    EXPECT_EQ(PaymentReceiptView::discountNote(10, "amount", "SAR"), "-SAR 10.00");
}
