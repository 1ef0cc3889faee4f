/*
 * Checks the order details screen and the receipt reprinted from it. Most tests store a sale
 * through sale(), open the screen on it, and read its labels by object name or the text of the PDF
 * handed to the print dialog. The expected amounts come from one fixed set of stored figures, so a
 * change to sale() changes the expectations of nearly every test here. Printing finishes later
 * than the click, so the tests wait on signals or on the thread pool before they look at
 * dialogJobs, which the fixture's print callback fills.
 */
#include "core/checkout/refund_lines.h"
#include "core/partners/partner.h"
#include "core/printing/order_receipt_reprint.h"
#include "order_screens_fixture.h"
#include "support/printed_text.h"
#include "support/qr_reading.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>

namespace {

class OrderDetailsScreenTest : public OrderScreensFixture {
protected:
    void SetUp() override
    {
        OrderScreensFixture::SetUp();
        signInManager();
    }

    // Joins the texts with a bar in the order findChildren returns them, so one comparison checks
    // the number of labels, their order and their wording. No match gives an empty string. The
    // widget must not be null, since it is used at once.
    static QString textsOf(QWidget* widget, const QString& objectName)
    {
        QStringList texts;
        for (QLabel* label : widget->findChildren<QLabel*>(objectName)) texts << label->text();
        return texts.join(QLatin1Char('|'));
    }

    // A paid sale of 115 with 15 tax, two lines, a cash tender, delivered
    // for a fee of 10 to the partner given, in the open shift of Mona Saleh.
    PosOrder sale(std::optional<long long> partnerId)
    {
        PosSession shift;
        shift.name = QStringLiteral("Shift A");
        shift.userName = QStringLiteral("Mona Saleh");
        shift.startAt = kNow;
        // The shift is stored first because the order carries its id; the receipt's "Mona Saleh"
        // is written nowhere else in this sale.
        const long long shiftId = sessions.createSession(shift);
        PosOrder o;
        o.name = QStringLiteral("T1-20250305-0007");
        o.sessionId = shiftId;
        o.dateOrder = kNow;
        o.state = QStringLiteral("paid");
        o.partnerId = partnerId;
        o.partnerName = QStringLiteral("Laila Hassan");
        // 0.25 x 60 is the stored line total of 15; the fraction shows whether quantities are
        // written without being rounded.
        PosOrderLine tea = ShiftsTest::line(1, QStringLiteral("Tea"), 0.25, 15);
        tea.priceUnit = 60;
        PosOrderLine cake = ShiftsTest::line(2, QStringLiteral("Cake"), 2.5, 100);
        // 2.5 x 40 is 100, which is also the stored total although a discount of 10 percent is
        // set. A screen that worked the line out again would show something other than the 100.00
        // the tests expect.
        cake.priceUnit = 40;
        cake.discount = 10;
        cake.discountType = QStringLiteral("percent");
        o.lines = {tea, cake};
        // The amounts hang together: the lines give 15 + 100 = 115, the subtotal is 115 - 15 tax =
        // 100, and with the fee of 10 the customer owes 125. Paid 200 less change 75 is that same
        // 125, the amount of the cash tender below.
        o.amountTotal = 115;
        o.amountTax = 15;
        o.amountPaid = 200;
        o.amountReturn = 75;
        o.deliveryFee = 10;
        PosPaymentLine cash;
        cash.paymentMethod = QStringLiteral("Cash");
        cash.amount = 125;
        o.payments = {cash};
        // Reads the order back so that callers get what storage holds, its id included, and not
        // the object filled in above.
        return *orders.getOrderById(orders.createOrder(o));
    }

    long long storePartner()
    {
        Partner p(1, QStringLiteral("Laila Hassan"));
        p.phone = QStringLiteral("  0501234567 ");
        p.address = QStringLiteral("12 Palm Street");
        store.appendRecords(PartnerStore::kTable, {p.toMap()});
        // The same id the Partner was built with, so callers can pass it to sale() and to
        // deleteRecord().
        return 1;
    }

    // Clicks print and returns the dialog jobs gathered so far in the test. As the list is not
    // cleared here, a size of 1 also proves that nothing was printed earlier. QSignalSpy::wait()
    // counts signals that arrive while it waits, so printFinished has to come after the click has
    // returned.
    std::vector<DialogJob> printed(OrderDetailsScreen* screen)
    {
        QSignalSpy finished(screen, &OrderDetailsScreen::printFinished);
        QTest::mouseClick(screen->printButton(), Qt::LeftButton);
        EXPECT_TRUE(finished.wait(10000));
        return dialogJobs;
    }
};

}  // namespace

TEST_F(OrderDetailsScreenTest, LinesShowTheirQuantityAsTheReceiptWritesItAndTheirDiscount)
{
    OrderDetailsScreen* screen = openOrderDetails(sale(std::nullopt));
    EXPECT_EQ(textsOf(screen, QStringLiteral("lineQuantity")), QStringLiteral("0.25 x 60.00 SAR|2.5 x 40.00 SAR"));
    // Tea has no discount and adds no label, so a single text comes back for two lines.
    EXPECT_EQ(textsOf(screen, QStringLiteral("lineDiscount")), QStringLiteral("Discount: 10.00%"));
    EXPECT_EQ(textsOf(screen, QStringLiteral("lineTotal")), QStringLiteral("15.00 SAR|100.00 SAR"));
    // Subtotal, tax, total, paid and change from the stored amounts.
    EXPECT_EQ(textsOf(screen->findChild<QFrame*>(QStringLiteral("totalsCard")), QStringLiteral("infoValue")),
              QStringLiteral("SAR 100.00|SAR 15.00|SAR 115.00|SAR 200.00|SAR 75.00"));
    ASSERT_NE(screen->findChild<QFrame*>(QStringLiteral("paymentsCard")), nullptr);
}

TEST_F(OrderDetailsScreenTest, WithoutTendersOrPaymentThereIsNoPaymentsCardNorPaidRows)
{
    PosOrder o = sale(std::nullopt);
    // The tenders and the paid amount are changed in memory after the order was stored, which is
    // enough because the screen shows the order it is handed. The change of 75 is left in place,
    // so the three values expected below also prove that no change row appears without a payment.
    o.payments.clear();
    o.amountPaid = 0;
    // The same 10 is now an amount, so the label must lose its percent sign.
    o.lines[1].discountType = QStringLiteral("amount");
    OrderDetailsScreen* screen = openOrderDetails(o);
    EXPECT_EQ(screen->findChild<QFrame*>(QStringLiteral("paymentsCard")), nullptr);
    EXPECT_EQ(textsOf(screen->findChild<QFrame*>(QStringLiteral("totalsCard")), QStringLiteral("infoValue")),
              QStringLiteral("SAR 100.00|SAR 15.00|SAR 115.00"));
    EXPECT_EQ(textsOf(screen, QStringLiteral("lineDiscount")), QStringLiteral("Discount: 10.00"));
}

TEST_F(OrderDetailsScreenTest, TheReprintHandsTheDialogTheSalesReceiptOnAnEightyMillimetreRoll)
{
    // Local printing off: the reprint goes through the dialog all the same.
    store.writeTable(LocalPrinterService::kTable, {Json{{"enabled", false}, {"paper_width", 58}}});
    const PosOrder order = sale(storePartner());
    OrderDetailsScreen* screen = openOrderDetails(order);
    const std::vector<DialogJob> jobs = printed(screen);
    ASSERT_EQ(jobs.size(), 1U);
    EXPECT_EQ(jobs[0].jobName, QStringLiteral("Receipt-T1-20250305-0007"));
    // The page is 80 wide although the stored printer settings say 58: those settings have no say
    // in what the dialog gets.
    EXPECT_EQ(jobs[0].page, ReceiptPageFormat::roll(80, 2));
    // The bridge stays empty, so the receipt went to the dialog alone.
    EXPECT_TRUE(bridge.jobs().empty());
    const QString text = PrintedText::of(jobs[0].pdf);
    for (const char* shown :
         {"T1-20250305-0007", "Laila Hassan", "0501234567", "12 Palm Street", "Mona Saleh", "Tea", "Cake", "Cash"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
    }
    // The stored total with the delivery fee, and the stored tax.
    EXPECT_TRUE(text.contains(QStringLiteral("125.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("15.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("0.25"))) << text.toStdString();
}

TEST_F(OrderDetailsScreenTest, AReprintForADeletedPartnerKeepsTheStoredNameOnly)
{
    const long long partner = storePartner();
    const PosOrder order = sale(partner);
    // The partner goes after the sale is stored, so the order still holds the partner's id and
    // name while the record behind the id is gone. The phone and address stand in that record,
    // which is why they must be missing from the print.
    ASSERT_TRUE(store.deleteRecord(PartnerStore::kTable, partner));
    OrderDetailsScreen* screen = openOrderDetails(order);
    const std::vector<DialogJob> jobs = printed(screen);
    ASSERT_EQ(jobs.size(), 1U);
    const QString text = PrintedText::of(jobs[0].pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Laila Hassan"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("0501234567"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Palm"))) << text.toStdString();
}

TEST_F(OrderDetailsScreenTest, ADeliveryAddressTakesThePlaceOfThePartnersUnlessBlank)
{
    const long long partner = storePartner();
    PosOrder order = sale(partner);
    // Calls the receipt builder directly, without a screen or a print, to read single fields of
    // its result.
    OrderReceiptReprint reprint(store, settings, sessions, printer);
    order.forDelivery = true;
    // Spaces alone count as no delivery address, so the partner's own is used.
    order.deliveryAddress = QStringLiteral("  ");
    EXPECT_EQ(reprint.receiptOf(order, "SAR", "en").customerAddress, QStringLiteral("12 Palm Street"));
    order.deliveryAddress = QStringLiteral("Gate 4, Tower B");
    EXPECT_EQ(reprint.receiptOf(order, "SAR", "en").customerAddress, QStringLiteral("Gate 4, Tower B"));
    const SaleReceipt receipt = reprint.receiptOf(order, "SAR", "en");
    // Subtotal 115 - 15 = 100 and total 115 + 10 delivery fee = 125, both from the stored amounts.
    EXPECT_DOUBLE_EQ(receipt.subtotal, 100);
    EXPECT_DOUBLE_EQ(receipt.total, 125);
    EXPECT_EQ(receipt.taxAmount, 15);
}

// The order's barcode shows as bars that read back as its code.
TEST_F(OrderDetailsScreenTest, TheBarcodeShowsAsBarsThatScan)
{
    PosOrder order = sale(std::nullopt);
    order.barcode = QStringLiteral("0001202503050007");
    OrderDetailsScreen* screen = openOrderDetails(order);
    auto* bars = screen->findChild<QLabel*>(QStringLiteral("barcodeBars"));
    ASSERT_NE(bars, nullptr);
    ASSERT_TRUE(bars->isVisible());
    QString error;
    // Decodes the picture on the label itself. The code is compared as text, so its leading zeros
    // must survive.
    EXPECT_EQ(QrReading::decoded(bars->pixmap().toImage(), &error), QStringLiteral("0001202503050007"));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("barcodeText"))->text(), "0001202503050007");
}

// The reprint of a split refund prints each tender and the sale it takes back.
TEST_F(OrderDetailsScreenTest, TheReprintOfASplitRefundNamesItsTendersAndItsSale)
{
    PosOrder order = sale(std::nullopt);
    PosOrder refund = order;
    // The copy still carries the sale's id; it is reset so that the refund is stored as an order
    // of its own.
    refund.id.reset();
    refund.name = QStringLiteral("T1-20250305-0008");
    // 0.25 is the whole tea line, worth 15, which gives the total of -15 below. The tenders of -10
    // and -5 add up to the same sum.
    refund.lines = {RefundLines::refundLine(order, order.lines[0], 0.25, kNow)};
    refund.amountTotal = -15;
    refund.amountTax = 0;
    refund.amountPaid = -15;
    refund.amountReturn = 0;
    refund.deliveryFee = 0;
    PosPaymentLine cash;
    cash.paymentMethod = QStringLiteral("Cash");
    cash.amount = -10;
    PosPaymentLine card;
    card.paymentMethod = QStringLiteral("Card");
    card.amount = -5;
    refund.payments = {cash, card};
    const PosOrder stored = *orders.getOrderById(orders.createOrder(refund));
    const std::vector<DialogJob> jobs = printed(openOrderDetails(stored));
    ASSERT_EQ(jobs.size(), 1U);
    const QString text = PrintedText::of(jobs[0].pdf);
    // The fragments are matched as unbroken runs of text, so the order of the two tenders and the
    // sale's name right after the refund's are checked too.
    for (const char* shown : {"REFUND RECEIPT", "Order: T1-20250305-0008 Original Order: T1-20250305-0007",
                              "Payment: Cash SAR -10.00 Card SAR -5.00"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
    }
}

TEST_F(OrderDetailsScreenTest, AScreenClosedWhileTheReceiptIsBuiltOpensNoDialog)
{
    const PosOrder order = sale(std::nullopt);
    // A page below the details leaves the navigator something to show after the pop.
    navigator.push(new QLabel(QStringLiteral("history")));
    OrderDetailsScreen* screen = openOrderDetails(order);
    screen->printOrder();
    // No event is processed between the print call and the pop, so the screen is closed before a
    // result can reach it. The pointer to it is not used after this.
    navigator.pop();
    // Three waits cover the ways a late dialog could come: events already on their way, work still
    // running in the pool, and results that work posts back when it ends. Without them the empty
    // list would prove nothing.
    QTest::qWait(300);
    QThreadPool::globalInstance()->waitForDone(10000);
    QTest::qWait(50);
    EXPECT_TRUE(dialogJobs.empty());
}
