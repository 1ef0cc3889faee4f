/*
 * Prints sale receipts and reads them back to pin down what a customer and a shop see on the
 * paper. Most tests take one sample sale, change a few fields or settings, turn it into a PDF and
 * look for lines in its text, with word boxes where the place on the page matters. The settings
 * decide the paper width, currency decimals, tax rate and QR code, so they are set before the
 * receipt is generated. The tests of direct printing go further, through the system print bridge
 * or a fake network printer, and count the jobs that arrive.
 */
#include "core/common/time.h"
#include "core/printing/pdf_pages.h"
#include "core/printing/printing_fixture.h"
#include "core/printing/receipt_document.h"
#include "core/printing/sale_receipt_layout.h"
#include "core/printing/zatca_service.h"
#include "support/fake_network_printer.h"
#include "support/log_capture.h"
#include "support/printed_text.h"
#include "support/qr_reading.h"

#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace {

// The common starting point: 100 plus 15 tax makes 115, and 120 paid leaves 5 in change. The line
// subtotals, 100 and 15, also add up to 115, so the lines include the tax. The language is left
// unset, which prints in English. Many expected strings below repeat these values, so a change
// here reaches most of the tests.
SaleReceipt sampleSale()
{
    SaleReceipt r;
    r.businessName = QStringLiteral("Vaxel Cafe");
    r.businessAddress = QStringLiteral("King Fahd Road, Riyadh");
    r.businessPhone = QStringLiteral("+966 11 000 0000");
    r.receiptFooter = QStringLiteral("Thank you for your business!");
    r.currencySymbol = QStringLiteral("SAR");
    r.cashierName = QStringLiteral("Mona");
    r.customerName = QStringLiteral("Sara Ali");
    r.customerPhone = QStringLiteral("01012345678");
    r.orderNumber = QStringLiteral("ORD-0042");
    r.paymentLabel = QStringLiteral("Cash");
    // One whole and one fractional quantity, because they print differently: 2 without decimals
    // and 1.5 with one.
    r.items = {Json{{"name", "Cheese Burger"}, {"quantity", 2}, {"price", 50}, {"subtotal", 100}},
               Json{{"name", "Pepsi"}, {"quantity", 1.5}, {"price", 10}, {"subtotal", 15}}};
    r.subtotal = 100;
    r.taxAmount = 15;
    r.total = 115;
    r.amountPaid = 120;
    r.change = 5;
    r.orderDate = QDateTime(QDate(2025, 3, 5), QTime(9, 7, 1));
    return r;
}

class SaleReceiptTest : public PrintingFixture {
protected:
    void TearDown() override { Clock::reset(); }

    // Lays the receipt out under the current settings without involving a printer. It uses the
    // business name, footer and logo held by the receipt itself, whereas printReceiptDirect takes
    // them from the settings.
    QByteArray pdfOf(const SaleReceipt& receipt) { return printing.generatePdfReceipt(receipt).toPdf(); }
};

}  // namespace

TEST_F(SaleReceiptTest, TheEnglishReceiptReadsBackInItsOrder)
{
    const QByteArray pdf = pdfOf(sampleSale());
    PdfPages pages(pdf);
    ASSERT_EQ(pages.count(), 1);
    // The test sets no paper width, and the page then comes out 70 mm wide, about 198.4 points.
    EXPECT_NEAR(pages.pageSize(0).width(), 70 * ReceiptPageFormat::kPointsPerMm, 0.5);
    PrintedText::savePicture(pages.render(0), QStringLiteral("receipt_en"));

    const QString text = PrintedText::of(pdf);
    // Listed in the order in which the text is read off the page. The order details stand in two
    // columns, which is why the cashier comes between the date and the time.
    const char* expected[] = {"Vaxel Cafe",
                              "King Fahd Road, Riyadh",
                              "+966 11 000 0000",
                              "Order: ORD-0042",
                              "Date: 2025-03-05",
                              "Cashier: Mona",
                              "Time: 09:07:01",
                              "Customer: Sara Ali",
                              "Phone: 01012345678",
                              "Item Price Qty Total",
                              "Cheese Burger 50.00 2 100.00",
                              "Pepsi 10.00 1.5 15.00",
                              "Total Excluding Tax: SAR 100.00",
                              "VAT (15%): SAR 15.00",
                              "Total Including Tax: SAR 115.00",
                              "Payment: Cash",
                              "Paid: SAR 120.00",
                              "Change: SAR 5.00",
                              "Thank you for your business!"};
    qsizetype from = 0;
    for (const char* line : expected) {
        const qsizetype at = text.indexOf(QString::fromUtf8(line), from);
        EXPECT_GE(at, 0) << "\"" << line << "\" after position " << from << " in: " << text.toStdString();
        // The search goes on from the start of the line just found, so a line that moved above its
        // predecessor is not found. After a miss the position stays where it was, and the
        // remaining lines are still checked.
        if (at >= 0) from = at;
    }
    // The discount column and the delivery title depend on data that the sample sale does not
    // have; OptionalRowsFollowWhatTheSaleGives covers both.
    EXPECT_FALSE(text.contains("Disc"));
    EXPECT_FALSE(text.contains("DELIVERY"));
}

TEST_F(SaleReceiptTest, TheArabicReceiptIsJoinedAndRunsRightToLeft)
{
    SaleReceipt receipt = sampleSale();
    receipt.language = QStringLiteral("ar");
    receipt.customerName = QStringLiteral("عميل تجريبي");
    // Added next to the two Latin item names, so the table holds both scripts and the Latin words
    // can still be located below.
    receipt.items.push_back(Json{{"name", "برجر جبن"}, {"quantity", 1}, {"price", 20}, {"subtotal", 20}});
    const QByteArray pdf = pdfOf(receipt);
    PdfPages pages(pdf);
    PrintedText::savePicture(pages.render(0), QStringLiteral("receipt_ar"));

    const QString text = PrintedText::of(pdf);
    for (const char* words : {"الطلب", "التاريخ", "الوقت", "الكاشير", "العميل", "عميل تجريبي", "الصنف", "السعر",
                              "الكمية", "الإجمالي", "برجر جبن", "الإجمالي قبل الضريبة", "الضريبة",
                              "الإجمالي شامل الضريبة", "الدفع", "المدفوع", "الباقي", "SAR 115.00", "ORD-0042"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(words))) << words << " in: " << text.toStdString();
    }
    // The letters are joined: the page holds their presentation forms.
    const QString raw = [&] {
        // Reads the page through Poppler directly, because the text from PrintedText::of matches
        // ordinary letters in the checks above and would not show the joined shapes.
        const auto document = Poppler::Document::loadFromData(pdf);
        return document->page(0)->text(QRectF());
    }();
    // Plain Arabic letters lie in the block from U+0600; the joined shapes of Presentation Forms-B
    // start at U+FE70. Letters drawn without joining would leave no character that high.
    EXPECT_TRUE(std::any_of(raw.begin(), raw.end(), [](QChar c) { return c.unicode() >= 0xFE70; }));

    // Right to left: the first column of the order details stands on the
    // right, a label to the right of its value, and the table's columns are
    // reversed (the item at the right, the line total at the left).
    const auto words = PrintedText::words(pdf);
    const double middle = pages.pageSize(0).width() / 2;
    const QRectF order = PrintedText::boxOf(words, QStringLiteral("ORD-0042"));
    const QRectF cashier = PrintedText::boxOf(words, QStringLiteral("Mona"));
    // These assertions have to come before the comparisons: the right edge of a null box is 0,
    // which would pass as lying left of the middle although the word was never found.
    ASSERT_FALSE(order.isNull());
    ASSERT_FALSE(cashier.isNull());
    EXPECT_GT(order.left(), middle);
    EXPECT_LT(cashier.right(), middle);
    const QRectF item = PrintedText::boxOf(words, QStringLiteral("Cheese"));
    const QRectF lineTotal = PrintedText::boxOf(words, QStringLiteral("100.00"));
    ASSERT_FALSE(item.isNull());
    ASSERT_FALSE(lineTotal.isNull());
    EXPECT_GT(item.left(), middle);
    EXPECT_LT(lineTotal.right(), middle);
    const QRectF total = PrintedText::boxOf(words, QStringLiteral("115.00"));
    ASSERT_FALSE(total.isNull());
    EXPECT_LT(total.right(), middle);  // the amount at the end edge, on the left
}

TEST_F(SaleReceiptTest, AnOrderNumberPrintsWholeOnOneLineAndALongNameWrapsInsideItsColumn)
{
    // A till's order name (terminal, day, number) never breaks, on either roll and in either language: it
    // takes the whole width. A long customer name prints whole on as many lines as it needs, in its half.
    const QString number = QStringLiteral("61ee-20261217-000123-9915");
    const QString name = QStringLiteral("Mohammed Abdulrahman Al-Qahtani Trading Establishment");
    // Four receipts: each roll width in each language, with the paper width written to the
    // settings before the layout.
    for (const int roll : {58, 80}) {
        for (const char* language : {"en", "ar"}) {
            SCOPED_TRACE(QStringLiteral("%1 mm, %2").arg(roll).arg(QLatin1String(language)).toStdString());
            putSettings(Json{{"enabled", true}, {"paper_width", roll}});
            SaleReceipt receipt = sampleSale();
            receipt.language = QString::fromLatin1(language);
            receipt.orderNumber = number;
            receipt.customerName = name;
            const QByteArray pdf = pdfOf(receipt);
            PdfPages pages(pdf);
            PrintedText::savePicture(
                pages.render(0), QStringLiteral("receipt_long_values_%1_%2").arg(roll).arg(QLatin1String(language)));

            const bool rtl = receipt.language == QLatin1String("ar");
            const double middle = pages.pageSize(0).width() / 2;
            std::vector<PrintedText::Word> namePieces;
            // A number broken over two lines would come back as two shorter words and leave this
            // at 0; a number printed twice would make it 2.
            int wholeNumbers = 0;
            for (const auto& word : PrintedText::words(pdf)) {
                if (word.text == number) ++wholeNumbers;
                // Matches by substring, so parts of a word split over two lines are collected too.
                // Any other word on the receipt that happens to occur inside the name would be
                // collected as well and spoil the comparison below, so the sample texts must not
                // contain one.
                if (name.contains(word.text)) namePieces.push_back(word);
            }
            EXPECT_EQ(wholeNumbers, 1) << PrintedText::of(pdf).toStdString();
            // Puts the pieces back into reading order: line by line, then from left to right. The
            // tops are rounded because words on one line can differ by a fraction of a point,
            // which would otherwise decide the order. Left to right also holds on the Arabic
            // receipt, since the name is Latin.
            std::sort(namePieces.begin(), namePieces.end(), [](const auto& a, const auto& b) {
                return std::pair(qRound(a.box.top()), a.box.left()) < std::pair(qRound(b.box.top()), b.box.left());
            });
            QString joined;
            for (const auto& piece : namePieces) joined += piece.text;
            // Spaces are left out on both sides because a line break replaces one. A lost,
            // repeated or cut-off piece changes the joined string.
            EXPECT_EQ(joined.toStdString(), QString(name).remove(QLatin1Char(' ')).toStdString());
            // The customer stands in the second column: the right half on an English receipt, the
            // left half on an Arabic one. A name that spilled over the middle would run into the
            // neighbouring details.
            for (const auto& piece : namePieces)
                EXPECT_TRUE(rtl ? piece.box.right() <= middle : piece.box.left() >= middle) << piece.text.toStdString();
        }
    }
}

// What a shop reads off the receipt: every tender of a split, the refund and
// the sale it takes back, line prices with the currency's decimals.
TEST_F(SaleReceiptTest, TendersRefundsAndLinePricesPrintAsTheShopReadsThem)
{
    // One receipt to print: the change is applied to a fresh sample sale, then the text must
    // contain the strings in present and none of those in absent.
    struct Case {
        const char* what;
        const char* language;
        int decimals;
        std::function<void(SaleReceipt&)> change;
        QStringList present;
        QStringList absent;
    };
    // The tenders add up to the amount paid, 20 + 25.5 = 45.5. The label is set as well, to show
    // that the tenders are printed in its place: the word Split must not appear.
    const auto split = [](SaleReceipt& r) {
        r.paymentLabel = QStringLiteral("Split Payment");
        r.tenders = {{QStringLiteral("Cash"), 20}, {QStringLiteral("Card"), 25.5}};
        r.amountPaid = 45.5;
        r.change = 0;
    };
    // A refund carries negative figures throughout, -2 × 5.5 = -11, and names the sale it takes
    // back. The price of a single piece stays positive.
    const auto refund = [](SaleReceipt& r) {
        r.items = {Json{{"name", "Pepsi"}, {"quantity", -2}, {"price", 5.5}, {"subtotal", -11}}};
        r.subtotal = -11;
        r.taxAmount = 0;
        r.total = -11;
        r.amountPaid = -11;
        r.change = 0;
        r.refundedOrders = {QStringLiteral("61ee-20261217-0001")};
    };
    // Replaces the items alone, so the totals remain those of the sample sale, 115 and 120. Both
    // amounts end in a half, which makes the rounding visible when the currency has no decimals.
    const auto halves = [](SaleReceipt& r) {
        r.items = {Json{{"name", "Pepsi"}, {"quantity", 3}, {"price", 5.5}, {"subtotal", 16.5}}};
    };
    // Without decimals 5.5 prints as 6 and 16.5 as 17; rounding halves to the nearest even number
    // would give 16. The trailing space in the absent "5.5 " matters: it catches an unpadded
    // price, while 5.50 does not match it.
    const Case cases[] = {
        {"a split payment", "en", 2, split, {"Payment: Cash SAR 20.00 Card SAR 25.50 Paid: SAR 45.50"}, {"Split"}},
        {"a split payment in Arabic", "ar", 2, split, {"الدفع", "Cash", "SAR 20.00", "Card", "SAR 25.50"}, {"Split"}},
        {"a refund",
         "en",
         2,
         refund,
         {"REFUND RECEIPT", "Order: ORD-0042 Original Order: 61ee-20261217-0001", "Pepsi 5.50 -2 -11.00"},
         {}},
        {"a refund in Arabic", "ar", 2, refund, {"إيصال استرداد", "الطلب الأصلي", "61ee-20261217-0001"}, {}},
        {"a sale is no refund", "en", 2, [](SaleReceipt&) {}, {"Order: ORD-0042"}, {"REFUND", "Original Order"}},
        {"two decimals", "en", 2, halves, {"Pepsi 5.50 3 16.50", "Total Including Tax: SAR 115.00"}, {"5.5 "}},
        {"three decimals", "en", 3, halves, {"Pepsi 5.500 3 16.500", "Total Including Tax: SAR 115.000"}, {}},
        {"no decimals", "en", 0, halves, {"Pepsi 6 3 17", "Paid: SAR 120"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The settings outlive a pass of the loop, so the decimals are set anew for each case
        // before its receipt is laid out.
        settings.setServerCurrency(QStringLiteral("SAR"), QStringLiteral("SAR"), QStringLiteral("before"), c.decimals);
        SaleReceipt receipt = sampleSale();
        receipt.language = QString::fromLatin1(c.language);
        c.change(receipt);
        const QString text = PrintedText::of(pdfOf(receipt));
        for (const QString& piece : c.present) EXPECT_TRUE(text.contains(piece)) << text.toStdString();
        for (const QString& piece : c.absent) EXPECT_FALSE(text.contains(piece)) << text.toStdString();
    }
}

TEST_F(SaleReceiptTest, TheQrCodeDecodesToTheTaxAuthorityText)
{
    // The code needs both this switch and a VAT number that is not blank;
    // BlankVatNumberPrintsTheVatLineButNoQrCode covers the other side.
    settings.setEnableZatca(true);
    settings.setVatNumber(QStringLiteral("300000000000003"));
    const SaleReceipt receipt = sampleSale();
    const QByteArray pdf = pdfOf(receipt);
    const QString text = PrintedText::of(pdf);
    EXPECT_TRUE(text.contains("VAT No: 300000000000003")) << text.toStdString();
    EXPECT_TRUE(text.contains("نسخة أولية")) << text.toStdString();  // the note under the code

    const QImage page = PdfPages(pdf).render(0);
    PrintedText::savePicture(page, QStringLiteral("receipt_qr"));
    QString error;
    // An empty result has two meanings, told apart by the error: with an error the reading failed,
    // without one the page has no code.
    const QString decoded = QrReading::decoded(page, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // The expected text is built from the same name, time, VAT number, total and tax, so this
    // checks that the receipt passes the right values and that the printed code is sharp enough to
    // be read.
    EXPECT_EQ(decoded, ZatcaService::generateQrCode(receipt.businessName, *receipt.orderDate,
                                                    QStringLiteral("300000000000003"), 115, 15));
    // The decoded text is Base64 over records of a tag, a length and a value. The first record has
    // tag 01, length 0a for the ten bytes of "Vaxel Cafe", then the name itself.
    const QByteArray tlv = QByteArray::fromBase64(decoded.toLatin1());
    EXPECT_TRUE(tlv.startsWith(QByteArray::fromHex("010a") + "Vaxel Cafe")) << tlv.toHex().toStdString();
}

TEST_F(SaleReceiptTest, ANameTooLongForTheQrCodePrintsTheReceiptWithoutIt)
{
    settings.setEnableZatca(true);
    settings.setVatNumber(QStringLiteral("300000000000003"));
    SaleReceipt receipt = sampleSale();
    // The letter U+0645 takes two bytes in UTF-8, so 130 letters make 260 bytes. The length of a
    // record is a single byte and ends at 255, although the name has far fewer than 255
    // characters.
    receipt.businessName = QString(130, QChar(0x0645));  // 260 bytes
    LogCapture log;
    const QByteArray pdf = pdfOf(receipt);
    EXPECT_TRUE(log.contains("Receipt ORD-0042 printed without its QR code: The QR code's record 1 is 260 bytes long"));
    const QString text = PrintedText::of(pdf);
    EXPECT_TRUE(text.contains("SAR 115.00"));
    EXPECT_FALSE(text.contains("نسخة أولية"));
    QString error;
    // No code and no error: the page was readable and simply holds none, which agrees with the
    // missing note above.
    EXPECT_EQ(QrReading::decoded(PdfPages(pdf).render(0), &error), QString());
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
}

TEST_F(SaleReceiptTest, BlankVatNumberPrintsTheVatLineButNoQrCode)
{
    settings.setEnableZatca(true);
    // Spaces count as no number, so the switch alone does not bring up a code.
    settings.setVatNumber(QStringLiteral("   "));
    const QString text = PrintedText::of(pdfOf(sampleSale()));
    EXPECT_TRUE(text.contains("VAT No:"));
    EXPECT_FALSE(text.contains("نسخة أولية"));
}

TEST_F(SaleReceiptTest, ATaxFreeSaleKeepsItsZeroTax)
{
    // The rate says 15 while the sale itself says 0. The sale wins, and the percentage on the row
    // follows its amounts, so it reads 0% and not 15%.
    settings.setTaxRate(15);
    settings.setTaxIncluded(true);
    SaleReceipt receipt = sampleSale();
    receipt.taxAmount = 0;
    receipt.subtotal = 115;
    EXPECT_TRUE(PrintedText::of(pdfOf(receipt)).contains("Total Excluding Tax: SAR 115.00 VAT (0%): SAR 0.00"));

    // Without a tax of its own the sale's tax is worked out from the rate.
    receipt.taxAmount.reset();
    // The price includes the tax, so it is taken out of the total: 115 / 1.15 = 100 leaves 15. The
    // receipt's own subtotal is still 115 here and is not what gets printed.
    EXPECT_TRUE(PrintedText::of(pdfOf(receipt)).contains("Total Excluding Tax: SAR 100.00 VAT (15%): SAR 15.00"));

    // No tax and no rate: no tax rows.
    settings.setTaxRate(0);
    // Set back to 0 because the tax was cleared above. The first receipt also had a tax of 0 but
    // kept its rows; the difference is the rate.
    receipt.taxAmount = 0;
    const QString text = PrintedText::of(pdfOf(receipt));
    EXPECT_FALSE(text.contains("VAT ("));
    EXPECT_FALSE(text.contains("Total Excluding Tax"));
}

TEST_F(SaleReceiptTest, DataPrintsAsPlainText)
{
    // Markup and entities in names and addresses must come out character for character. If the
    // text were taken as rich text, the tags would vanish and &amp; would shrink to a bare
    // ampersand.
    SaleReceipt receipt = sampleSale();
    receipt.customerName = QStringLiteral("<b>Ali</b>");
    receipt.customerAddress = QStringLiteral("<p>5 &amp;\nMain</p>");
    receipt.items = {Json{{"name", "<i>Tea</i> & <br/>Cake"}, {"quantity", 1}, {"price", 5}, {"subtotal", 5}}};
    const QString text = PrintedText::of(pdfOf(receipt));
    EXPECT_TRUE(text.contains("Customer: <b>Ali</b>")) << text.toStdString();
    // The line break inside the address reads back as a space, which is why the expected string is
    // on one line.
    EXPECT_TRUE(text.contains("Address: <p>5 &amp; Main</p>")) << text.toStdString();
    EXPECT_TRUE(text.contains("<i>Tea</i> & <br/>Cake")) << text.toStdString();
}

TEST_F(SaleReceiptTest, OptionalRowsFollowWhatTheSaleGives)
{
    SaleReceipt receipt = sampleSale();
    // An empty name and an empty phone are treated differently: the customer label stays with
    // nothing after it, while the phone row disappears. A change of 0 drops its row too.
    receipt.customerName = QString();
    receipt.customerPhone = QString();
    receipt.change = 0;
    receipt.items.push_back(Json{{"name", "Fries"}, {"quantity", 1}, {"price", 10}, {"subtotal", 9}, {"discount", 10}});
    QString text = PrintedText::of(pdfOf(receipt));
    EXPECT_TRUE(text.contains("Customer:"));
    EXPECT_FALSE(text.contains("Phone:"));
    EXPECT_FALSE(text.contains("Change:"));
    // A single item with a discount brings in the column for the whole table. Items without one
    // show a dash there, and the Fries line shows its 10 as a percentage: 10.00 less 10% is 9.00.
    EXPECT_TRUE(text.contains("Item Price Qty Disc Total")) << text.toStdString();
    EXPECT_TRUE(text.contains("Cheese Burger 50.00 2 - 100.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("Fries 10.00 1 10% 9.00")) << text.toStdString();

    // A delivery receipt: its title, the agent, the fee, no paid row.
    receipt.isDeliveryReceipt = true;
    receipt.deliveryAgentName = QStringLiteral("Omar");
    receipt.deliveryFee = 7.5;
    text = PrintedText::of(pdfOf(receipt));
    EXPECT_TRUE(text.contains("DELIVERY RECEIPT"));
    EXPECT_TRUE(text.contains("Delivery Agent | Omar")) << text.toStdString();
    EXPECT_TRUE(text.contains("Delivery: SAR 7.50")) << text.toStdString();
    // The amount paid is still 120 in this receipt, so the row is left out because this is a
    // delivery receipt and not for lack of an amount.
    EXPECT_FALSE(text.contains("Paid:"));

    // No items: the header row alone; no order date: now.
    Clock::setFixed(QDateTime(QDate(2026, 1, 2), QTime(23, 4, 5)));
    receipt.items.clear();
    receipt.orderDate.reset();
    text = PrintedText::of(pdfOf(receipt));
    // The header being followed directly by the delivery fee shows that no item row was printed.
    // The discount heading is gone as well, because the discounted item was cleared with the rest.
    EXPECT_TRUE(text.contains("Item Price Qty Total Delivery:")) << text.toStdString();
    EXPECT_TRUE(text.contains("Date: 2026-01-02"));
    EXPECT_TRUE(text.contains("Time: 23:04:05"));
}

TEST_F(SaleReceiptTest, TheLogoStandsOnTopAndAnUnreadableOneStopsTheReceipt)
{
    QTemporaryDir folder;
    SaleReceipt receipt = sampleSale();
    // The height without a logo is the yardstick for the two comparisons below: a path to a file
    // that does not exist leaves it unchanged, and the 200 × 100 picture adds 50 points.
    const double plain = PdfPages(pdfOf(receipt)).pageSize(0).height();
    receipt.companyLogo = folder.filePath(QStringLiteral("missing.png"));
    EXPECT_NEAR(PdfPages(pdfOf(receipt)).pageSize(0).height(), plain, 0.5);

    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(Qt::black);
    receipt.companyLogo = folder.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(logo.save(*receipt.companyLogo));
    const QByteArray pdf = pdfOf(receipt);
    EXPECT_NEAR(PdfPages(pdf).pageSize(0).height(), plain + 50, 0.5);

    QFile broken(folder.filePath(QStringLiteral("broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    // Closing writes out what QFile has buffered; before that the layout could find an empty file.
    broken.close();
    receipt.companyLogo = broken.fileName();
    // Generating throws, whereas printReceiptDirect below turns the same failure into a result
    // with a message.
    EXPECT_THROW(printing.generatePdfReceipt(receipt), PosError);

    // Printing is on and a system printer exists, so the unreadable logo is the one thing left
    // that can stop the job.
    putSettings(Json{{"enabled", true}, {"copies", 1}});
    bridge.printers = {{QStringLiteral("Front"), QStringLiteral("front"), true}};
    // The logo has to come from the settings this time, because a plain sample sale has none of
    // its own.
    settings.setCompanyLogo(broken.fileName());
    LogCapture log;
    const PrintResult result = printing.printReceiptDirect(sampleSale());
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.startsWith("Error printing receipt directly: Could not read the company logo"))
        << result.error.toStdString();
    EXPECT_TRUE(bridge.jobs().empty());
}

TEST_F(SaleReceiptTest, PrintingDirectlyNeedsPrintingOnAndSendsEveryCopy)
{
    EXPECT_FALSE(printing.printReceiptDirect(sampleSale()).ok);  // no settings row

    settings.setBusinessName(QStringLiteral("Corner Shop"));
    settings.setReceiptFooter(QStringLiteral("See you soon"));
    // The second printer carries the flag and receives the jobs, so the choice follows the flag
    // and not the order of the list.
    bridge.printers = {{QStringLiteral("Office"), QStringLiteral("office"), false},
                       {QStringLiteral("Front"), QStringLiteral("front"), true}};
    putSettings(Json{{"enabled", true}, {"copies", 3}});
    ASSERT_TRUE(printing.printReceiptDirect(sampleSale()).ok);
    const auto jobs = bridge.jobs();
    // The assertion also guards the access to the first job below.
    ASSERT_EQ(jobs.size(), 3u);
    for (const auto& job : jobs) {
        EXPECT_EQ(job.name, "Receipt-ORD-0042");
        EXPECT_EQ(job.printer.id, "front");
    }
    const QString text = PrintedText::of(jobs[0].pdf);
    EXPECT_TRUE(text.startsWith("Corner Shop")) << text.toStdString();  // the business from the settings
    EXPECT_TRUE(text.contains("See you soon"));

    // A network printer: a raster job per copy; a missing one fails without
    // trying the system printer.
    FakeNetworkPrinter printer;
    printer.start();
    const int id = networkPrinters.createPrinter(printerAt(QStringLiteral("Counter"), printer.port()));
    putSettings(Json{{"enabled", true}, {"copies", 2}, {"use_network_printer", true}, {"network_printer_id", id}});
    ASSERT_TRUE(printing.printReceiptDirect(sampleSale()).ok);
    // Both copies are waited for, as each arrives on a connection of its own; the default order of
    // events gives no guarantee that the second has ended when the call returns.
    ASSERT_TRUE(printer.waitForEnded(2, 10s));
    for (const auto& connection : printer.connections()) {
        EXPECT_TRUE(connection.bytes.startsWith(QByteArray::fromHex("1b401b61311c2e1b3300")));
        EXPECT_TRUE(connection.bytes.endsWith(QByteArray::fromHex("1b64030a0a0a0a0a1d5630")));
    }
    // The test created a single printer, so the next id belongs to none.
    putSettings(Json{{"enabled", true}, {"use_network_printer", true}, {"network_printer_id", id + 1}});
    EXPECT_EQ(printing.printReceiptDirect(sampleSale()).error, "Network printer not found or inactive");
    // Still the three jobs of the first part: neither the network copies nor the failed print
    // added one to the system printer.
    EXPECT_EQ(bridge.jobs().size(), 3u);
}

// On A4 a long list of items flows over pages; none is lost.
TEST_F(SaleReceiptTest, ALongReceiptFlowsOverA4Pages)
{
    // A width of 210 selects A4 pages, 210 × 72 / 25.4 = 595.28 points wide, in place of a roll
    // that grows with its content.
    putSettings(Json{{"enabled", true}, {"paper_width", 210}});
    SaleReceipt receipt = sampleSale();
    receipt.items.clear();
    for (int i = 1; i <= 80; ++i) {
        // The numbers are padded to three digits so that no name is part of another; "Item 1"
        // would also be found in "Item 10" and hide a lost line.
        receipt.items.push_back(Json{{"name", QString("Item %1").arg(i, 3, 10, QLatin1Char('0'))},
                                     {"quantity", 1},
                                     {"price", 1},
                                     {"subtotal", 1}});
    }
    const QByteArray pdf = pdfOf(receipt);
    PdfPages pages(pdf);
    EXPECT_GE(pages.count(), 2);
    EXPECT_NEAR(pages.pageSize(0).width(), 595.28, 0.5);
    const QString text = PrintedText::of(pdf);
    for (int i = 1; i <= 80; ++i) {
        const QString name = QString("Item %1").arg(i, 3, 10, QLatin1Char('0'));
        EXPECT_TRUE(text.contains(name)) << name.toStdString();
    }
    EXPECT_TRUE(text.contains("Thank you for your business!"));
}
// Mixed directions read as written: the percentage of the Arabic tax row
// keeps its sign after its figures, and a name of Arabic and Latin words
// that wraps keeps each bracket with its word.
TEST_F(SaleReceiptTest, MixedDirectionsKeepTheirOrderOnThePage)
{
    // The strings in words must each occur as a word of the page; those in notWords are the same
    // pieces with the sign or bracket on the wrong side.
    struct Case {
        const char* what;
        const char* language;
        QString customer;
        QStringList words;
        QStringList notWords;
    };
    const Case cases[] = {
        {"the Arabic tax row", "ar", QStringLiteral("Sara Ali"), {"15%"}, {"%15", "(%15)"}},
        {"a mixed name on the English receipt",
         "en",
         QStringLiteral("عميل تجريبي (Test Customer)"),
         {"(Test", "Customer)"},
         {"Test)", "(Customer"}},
        {"a mixed name on the Arabic receipt",
         "ar",
         QStringLiteral("عميل تجريبي (Test Customer)"),
         {"(Test", "Customer)"},
         {"Test)", "(Customer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaleReceipt receipt = sampleSale();
        receipt.language = QString::fromLatin1(c.language);
        receipt.customerName = c.customer;
        const QByteArray pdf = pdfOf(receipt);
        PrintedText::savePicture(PdfPages(pdf).render(0), QStringLiteral("receipt_mixed_") + c.language);
        QStringList words;
        // Collects the words as they stand on the page. The list is then searched for whole
        // entries and not for substrings, so a bracket attached to the wrong end makes a different
        // word.
        for (const auto& word : PrintedText::words(pdf)) words << word.text;
        for (const QString& word : c.words) EXPECT_TRUE(words.contains(word)) << words.join(' ').toStdString();
        for (const QString& word : c.notWords) EXPECT_FALSE(words.contains(word)) << words.join(' ').toStdString();
    }
}
