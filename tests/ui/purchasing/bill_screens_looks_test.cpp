#include "bill_screens_fixture.h"
#include "ui/documents/register_payment_dialog.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/confirmation_dialog.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Pictures of the bill list, the details and their dialogs in both languages
// and themes (written when VAXEL_SCREENSHOTS names a folder).
class BillScreensLooks : public LooksOf<BillScreensFixture> {
protected:
    // A received bill of two lines paid in part: a settled payment and one made without a row.
    PurchaseOrder partlyPaid()
    {
        PurchaseOrderLine unitless = billLine(kMint, "Mint", 3, 5, {}, nullptr);
        auto bill = storedBill({billLine(kTea, "Tea", 2, 60, 2, "Dozen"), unitless});
        bill.expectedDate = now.addDays(7);
        graph.purchaseOrders.updateOrder(*bill.id, bill);
        bill = graph.purchaseOrderActions.receive(*bill.id);
        graph.purchaseOrderActions.pay(*bill.id, PaymentMethod::fromMap(store.findRecord("payment_methods", 1).value()),
                                       50);
        paymentOf(bill, "posted", 20);
        return bill;
    }
};

}  // namespace

TEST_P(BillScreensLooks, TheListFullAndEmpty)
{
    auto* empty = openList();
    QTest::qWait(50);
    saveScreenshot(navigator, QStringLiteral("vendor_bills_empty") + suffix);
    navigator.pop();
    (void)empty;
    partlyPaid();
    storedBill({billLine(kTea, "Tea", 1, 10)}, "draft", now.addDays(-2));
    storedBill({billLine(kTea, "Tea", 1, 10)}, "cancel", now.addDays(-4));
    storedBill({}, "complete", now.addDays(-5));
    openList();
    QTest::qWait(50);
    saveScreenshot(navigator, QStringLiteral("vendor_bills_list") + suffix);
}

TEST_P(BillScreensLooks, TheDetailsAndTheirDialogs)
{
    auto* details = openDetails(partlyPaid());
    navigator.resize(1000, 1100);
    QTest::qWait(50);
    saveScreenshot(navigator, QStringLiteral("vendor_bill_details") + suffix);

    details->showPaymentDialog();
    auto* pay = details->paymentDialog();
    ASSERT_TRUE(pay);
    showAndSaveScreenshot(*pay, QStringLiteral("vendor_bill_payment") + suffix);
    pay->reject();

    details->askUnreconcile(0);
    auto* ask = details->findChild<ConfirmationDialog*>(QStringLiteral("unreconcileQuestion"));
    ASSERT_TRUE(ask);
    showAndSaveScreenshot(*ask, QStringLiteral("vendor_bill_unreconcile") + suffix);
    ask->reject();

    details->cancelBill();
    auto* refused = details->findChild<ConfirmationDialog*>(QStringLiteral("cannotCancelDialog"));
    ASSERT_TRUE(refused);
    showAndSaveScreenshot(*refused, QStringLiteral("vendor_bill_cannot_cancel") + suffix);
    refused->accept();
    navigator.pop();

    navigator.resize(1100, 720);
    openDetails(storedBill({billLine(kTea, "Tea", 1, 10)}));
    QTest::qWait(50);
    saveScreenshot(navigator, QStringLiteral("vendor_bill_draft") + suffix);
}

// A line's quantity, unit and price keep their places in either direction,
// whatever script the unit is named in: each is set apart on its own, none
// inside the run of another.
TEST_P(BillScreensLooks, ALinesQuantityUnitAndPriceKeepTheirPlaces)
{
    auto* details = openDetails(storedBill({billLine(kTea, "Tea", 2, 60, 2, "دزينة")}));
    auto* amounts = details->findChild<QLabel*>(QStringLiteral("billLineAmounts"));
    ASSERT_NE(amounts, nullptr);
    const bool arabic = QString::fromLatin1(GetParam().language) == QLatin1String("ar");
    if (arabic) {
        EXPECT_EQ(amounts->text(), QStringLiteral("الكمية: ") + BidiText::leftToRight(QStringLiteral("2.0")) +
                                       QLatin1Char(' ') + BidiText::ownDirection(QStringLiteral("دزينة")) +
                                       QStringLiteral(" × ") + BidiText::leftToRight(QStringLiteral("60.00")));
    } else {
        EXPECT_EQ(amounts->text(), QStringLiteral("Quantity: 2.0 دزينة × 60.00"));
    }
    saveScreenshot(*details, QStringLiteral("vendor_bill_line_units") + suffix);
}

INSTANTIATE_TEST_SUITE_P(Looks, BillScreensLooks, everyLook(), lookName);
