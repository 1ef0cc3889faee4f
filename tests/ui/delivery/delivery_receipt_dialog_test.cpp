#include "ui/delivery/delivery_receipt_dialog.h"
#include "core/printing/local_printer_service.h"
#include "delivery_screen_fixture.h"
#include "support/printed_text.h"
#include "ui/widgets/bidi_text.h"

#include <QLabel>
#include <QPushButton>

namespace {

using Made = DeliveryScreenTest::Made;

class DeliveryReceiptDialogTest : public DeliveryScreenTest {
public:
    std::unique_ptr<DeliveryReceiptDialog> dialog;

    // Replaces the dialog of an earlier call. The fee is passed beside the order, so a test can
    // give one that differs from the stored order.
    DeliveryReceiptDialog& openReceipt(const PosOrder& order, double fee)
    {
        dialog = std::make_unique<DeliveryReceiptDialog>(
            DeliveryReceipts::Assignment{order, QStringLiteral("Sami"), QStringLiteral("0100"),
                                         QStringLiteral("ABC 123"), fee},
            DeliveryReceiptDialog::Services{graph.deliveryReceipts, printDialogs, graph.printQueue});
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        // The labels are filled by a load, so reading them before it ends would find them missing
        // or unfinished.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isLoading(); }, 5000));
        QCoreApplication::processEvents();
        return *dialog;
    }

    // Direction marks are stripped so that plain text can be compared. A missing label also gives
    // an empty text, so tests that expect no label look for the widget itself.
    QString labelText(const char* name) const
    {
        auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? BidiText::withoutMarks(label->text()) : QString();
    }

    // Presses Print Receipt and waits for the press to end.
    QString print()
    {
        QTest::mouseClick(dialog->printButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isPrinting(); }, 20000));
        // No message gives an empty text, which is what a cancelled print is expected to leave.
        SnackBar* bar = SnackBar::current(dialog.get());
        return bar ? bar->text() : QString();
    }
};

TEST_F(DeliveryReceiptDialogTest, ThePreviewShowsTheStoredCustomerTheDeliveryManAndTheTotals)
{
    // Mona has both an address of her own and a list with a default one. The preview must take the
    // default, which is joined as "2 Main, Giza".
    store.writeTable("partners",
                     {Json{{"id", 5},
                           {"name", "Mona"},
                           {"mobile", "0123"},
                           {"address", "Own line"},
                           {"addresses", R"([{"label":"Home","street":"2 Main","city":"Giza","is_default":1}])"}}});
    Made made{.fee = 15};
    // The lines cover a whole quantity without a discount, a fraction with a percentage and a
    // discount given as an amount.
    made.lines = {line(2, 10), line(0.25, 8, 12.5), line(10, 1, 5, QStringLiteral("amount"))};
    PosOrder order = stored(made);
    // Only this copy loses its address, after the order was stored, so the preview has to turn to
    // the customer's record.
    order.deliveryAddress = QString();
    DeliveryReceiptDialog& d = openReceipt(order, 15);
    EXPECT_EQ(labelText("customerName"), QStringLiteral("Mona"));
    EXPECT_EQ(labelText("customerPhone"), QStringLiteral("0123"));
    EXPECT_EQ(labelText("customerAddress"), QStringLiteral("2 Main, Giza"));
    EXPECT_EQ(labelText("deliveryManName"), QStringLiteral("Sami"));
    EXPECT_EQ(labelText("deliveryManPhone"), QStringLiteral("0100"));
    EXPECT_EQ(labelText("motorcycleLine"), QStringLiteral("🏍️ ABC 123"));
    QStringList quantities;
    for (QLabel* label : d.findChildren<QLabel*>(QStringLiteral("itemQuantity")))
        quantities << BidiText::withoutMarks(label->text()).section(QLatin1Char(' '), 0, 0);
    EXPECT_EQ(quantities, (QStringList{"2", "0.25", "10"}));
    QStringList badges;
    for (QLabel* label : d.findChildren<QLabel*>(QStringLiteral("discountBadge")))
        badges << BidiText::withoutMarks(label->text());
    const QString symbol = d.currencySymbol();
    // Three lines give two badges, as the first line has no discount.
    EXPECT_EQ(badges, (QStringList{"12.50% OFF", "-" + symbol + " 5.00"}));
    EXPECT_EQ(labelText("totalValue"), DeliveryReceiptDialog::moneyText(symbol, order.subtotal() + 15));
}

TEST_F(DeliveryReceiptDialogTest, AWalkInOrderShowsNoPhoneOrAddressAndNoFeeRow)
{
    PosOrder order = stored(Made{});
    // The customer is removed from the copy alone; the stored order keeps its own.
    order.partnerId.reset();
    order.partnerName.reset();
    DeliveryReceiptDialog& d = openReceipt(order, 0);
    EXPECT_EQ(labelText("customerName"), QStringLiteral("Walk-in Customer"));
    EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("customerPhone")), nullptr);
    EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("customerAddress")), nullptr);
    EXPECT_EQ(labelText("totalValue"), DeliveryReceiptDialog::moneyText(d.currencySymbol(), order.subtotal()));
    // The fee row is recognised by its van sign, which no label may contain when the fee is 0.
    for (QLabel* label : d.findChildren<QLabel*>()) EXPECT_FALSE(label->text().contains(QStringLiteral("🚚")));
}

TEST(DeliveryReceiptBadge, PercentWholeOrNotAndAmounts)
{
    // A percentage with a fraction gets two decimals, 12.50%, while a whole one gets none, 10%.
    EXPECT_EQ(DeliveryReceiptDialog::discountBadge("EGP", 12.5, "percent"), QStringLiteral("12.50% OFF"));
    EXPECT_EQ(DeliveryReceiptDialog::discountBadge("EGP", 10, "percent"), QStringLiteral("10% OFF"));
    EXPECT_EQ(DeliveryReceiptDialog::discountBadge("EGP", 5, "amount"), QStringLiteral("-EGP 5.00"));
    // An empty symbol still leaves the space before the amount.
    EXPECT_EQ(DeliveryReceiptDialog::moneyText(QString(), 3), QStringLiteral(" 3.00"));
}

TEST_F(DeliveryReceiptDialogTest, ThePrintDialogsAnswerDecidesTheMessage)
{
    struct Case {
        PrintDialogs::Result answer;
        QString message;
    };
    const std::vector<Case> cases{
        {PrintDialogs::Result::printed(), QStringLiteral("Receipt sent to printer")},
        {PrintDialogs::Result::cancelled(), QString()},
        {PrintDialogs::Result::failed(QStringLiteral("paper jam")), QStringLiteral("Error printing: paper jam")},
    };
    const PosOrder order = stored(Made{.fee = 15});
    // The order is stored once and a new dialog is opened for each answer, so a message from the
    // previous case cannot be read by mistake.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        openReceipt(order, 15);
        // Requests pile up across the cases, so they are cleared to let the count of one below
        // hold for this print alone.
        printDialogs.requests.clear();
        printDialogs.answer = c.answer;
        EXPECT_EQ(print(), c.message);
        ASSERT_EQ(printDialogs.requests.size(), 1u);  // the receipt printer is off
        EXPECT_EQ(printDialogs.requests[0].jobName, QStringLiteral("Delivery-Receipt-") + order.name);
        EXPECT_EQ(printDialogs.requests[0].page, DeliveryReceipts::pageFormat());
    }
}

TEST_F(DeliveryReceiptDialogTest, WithoutSystemPrintersTheEnabledReceiptPrinterFallsBackToTheDialog)
{
    // Found printers would allow another way than the dialog, so the test stops here on a machine
    // that has them.
    ASSERT_TRUE(graph.printBridge.availablePrinters().empty()) << "this test expects a machine without printers";
    // The receipt printer is switched on without a network address to use, so the job has to end
    // up in the print dialog.
    graph.localPrinters.saveLocalPrinterSettings(Json{{"enabled", true}, {"use_network_printer", false}});
    openReceipt(stored(Made{}), 0);
    EXPECT_EQ(print(), QStringLiteral("Receipt sent to printer"));
    EXPECT_EQ(printDialogs.requests.size(), 1u);
}

TEST_F(DeliveryReceiptDialogTest, TheReceiptReadsBackInEnglishAndArabic)
{
    const PosOrder order = stored(Made{.fee = 15});
    struct Case {
        const char* locale;
        QStringList words;
    };
    // Both languages must show the same figures: goods 20.00, the 15% on them 3.00, and 38.00 to
    // collect once the fee of 15 is added.
    const std::vector<Case> cases{
        {"en", {"DELIVERY RECEIPT", "Sami", "20.00", "3.00", "Delivery Agent", "To collect:", "38.00"}},
        {"ar", {"فاتورة توصيل", "Sami", "20.00", "3.00", "مندوب التوصيل", "المطلوب تحصيله", "38.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // The language is set before the dialog is built, so preview and print both start in it.
        scope.setLocale(QLocale(QString::fromLatin1(c.locale)));
        openReceipt(order, 15);
        printDialogs.requests.clear();
        print();
        ASSERT_EQ(printDialogs.requests.size(), 1u);
        const QString text = PrintedText::of(printDialogs.requests[0].pdf);
        for (const QString& word : c.words)
            EXPECT_TRUE(text.contains(word)) << word.toStdString() << "\n" << text.toStdString();
        EXPECT_TRUE(text.contains(order.name));
        EXPECT_FALSE(text.contains(QStringLiteral("Paid:")));
        EXPECT_FALSE(text.contains(QStringLiteral("Payment:"))) << "nothing is paid when the order goes out";
    }
}

}  // namespace
