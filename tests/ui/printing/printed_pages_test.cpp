/*
 * Checks what the printing services put on paper by producing a PDF or a raster job and reading it
 * back: text and fonts through Poppler, page sizes and pixels through PdfPages, raw bytes through
 * a fake network printer. The tests share a fixture built around one service graph, with
 * references to the services they call. Layout is judged by where the dark pixels begin and end
 * and by page sizes in points, so the checks use tolerances instead of exact positions. A test
 * that fixes the clock relies on the fixture's teardown to release it.
 */
#include "core/common/time.h"
#include "core/data/simple_database_service.h"
#include "core/printing/local_printer_service.h"
#include "core/printing/network_printer_service.h"
#include "core/printing/pdf_pages.h"
#include "core/printing/printing_services.h"
#include "core/printing/qt_print_bridge.h"
#include "core/printing/receipt_document.h"
#include "core/printing/receipt_fonts.h"
#include "core/printing/text_block.h"
#include "support/fake_network_printer.h"
#include "support/log_capture.h"
#include "support/printed_text.h"
#include "support/test_graph.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <poppler-qt6.h>

using namespace std::chrono_literals;

namespace {

using PrintedText::savePicture;

// The columns of the page that hold a dark pixel, as a fraction of its width.
std::pair<double, double> inkSpan(const QImage& image)
{
    // Both start outside the image so that the first dark pixel replaces them; a page without ink
    // gives 1.0 and a slightly negative number. On a page 400 pixels wide with ink from column 100
    // to column 299 the result is 0.25 and 0.7475.
    int first = image.width();
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Grey values from 128 up count as paper, so the pale rim of a smoothed letter does
            // not widen the span.
            if (qGray(image.pixel(x, y)) < 128) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {double(first) / image.width(), double(last) / image.width()};
}

class PrintedPagesTest : public ::testing::Test {
protected:
    // Declared before the references below, which are bound to its members while the fixture is
    // constructed. Members are initialised in the order of declaration, so it has to stay first.
    TestGraph<PrintingServices> graph;
    SimpleDatabaseService& store = graph.store;
    NetworkPrinterService& networkPrinters = graph.networkPrinters;
    QtPrintBridge& bridge = graph.printBridge;
    LocalPrinterService& printing = graph.localPrinters;

    // The fixed time is shared state outside the fixture; without the reset it would carry over
    // into the tests that run next in the same process.
    void TearDown() override { Clock::reset(); }
};

}  // namespace

TEST_F(PrintedPagesTest, TheTestPageIsLaidOutInAmiriAndSentAsARasterJob)
{
    Clock::setFixed(QDateTime(QDate(2025, 3, 5), QTime(9, 7, 1)));
    const QByteArray pdf = NetworkPrinterService::testPagePdf(QStringLiteral("127.0.0.1"), 9100, 58);
    const QString text = PrintedText::of(pdf);
    for (const char* line :
         {"TEST PRINT", "Successful print test", "Welcome to Vaxel POS", "IP: 127.0.0.1:9100", "Paper Width: 58mm",
          "Date: 2025-03-05 09:07:01", "This receipt is printed as an image to support Arabic text correctly."}) {
        // Runs of spaces and line breaks are collapsed first, so a sentence that wraps on the
        // narrow page still matches as one string.
        EXPECT_TRUE(text.simplified().contains(QString::fromUtf8(line))) << line << " in " << text.toStdString();
    }
    const auto document = Poppler::Document::loadFromData(pdf);
    QStringList fonts;
    for (const auto& font : document->fonts()) fonts << font.name();
    // An embedded font's name may carry a subset prefix, such as ABCDEF+Amiri, so the name is
    // searched for and not compared.
    EXPECT_TRUE(fonts.join(' ').contains("Amiri")) << fonts.join(' ').toStdString();
    PdfPages pages(pdf);
    ASSERT_EQ(pages.count(), 1);
    // 226.77 points are 80 mm (80 × 72 / 25.4). The 58 passed in is looked for in the text, not in
    // the width of this page.
    EXPECT_NEAR(pages.pageSize(0).width(), 226.77, 1.0);
    const QImage image = pages.render(0);
    savePicture(image, QStringLiteral("printing_test_page"));
    // Centred ink leaves equal margins, so the two fractions add up to about 1, as 0.2 and 0.8 do.
    // A block pushed to the left, say 0.05 and 0.65, gives 0.7 and fails.
    const auto [left, right] = inkSpan(image);
    EXPECT_NEAR(left + right, 1.0, 0.1);  // centred

    // In Arabic: its words, right to left, the figures as they are.
    const QByteArray arabic = NetworkPrinterService::testPagePdf(QStringLiteral("127.0.0.1"), 9100, 58, "ar");
    const QString arabicText = PrintedText::of(arabic);
    for (const char* line : {"طباعة تجريبية", "نجحت الطباعة التجريبية", "عنوان", "عرض الورق", "127.0.0.1:9100", "58 mm",
                             "2025-03-05 09:07:01"})
        EXPECT_TRUE(arabicText.contains(QString::fromUtf8(line))) << line << " in " << arabicText.toStdString();
    EXPECT_FALSE(arabicText.contains("TEST PRINT"));
    savePicture(PdfPages(arabic).render(0), QStringLiteral("printing_test_page_ar"));

    FakeNetworkPrinter printer;
    printer.start();
    EXPECT_TRUE(networkPrinters.testPrinterWithPrint(QStringLiteral("127.0.0.1"), printer.port(), 80).ok);
    // The bytes are read after the connection has ended; before that the job could still be
    // arriving and its tail would not be there to compare.
    ASSERT_TRUE(printer.waitForEnded(1, 5s));
    const QByteArray bytes = printer.connections().at(0).bytes;
    EXPECT_TRUE(bytes.startsWith(QByteArray::fromHex("1b401b61311c2e1b33001b2a21")));
    // The prefix checked above is 13 bytes long, so the width follows at 13 and 14, low byte
    // first: 7f 02 is 127 + 2 × 256 = 639. The casts matter because char may be signed: the 0x80
    // of 640 would otherwise turn negative.
    const int width = static_cast<uchar>(bytes[13]) | (static_cast<uchar>(bytes[14]) << 8);
    EXPECT_NEAR(width, 639, 3);
    EXPECT_TRUE(
        bytes.endsWith(QByteArray::fromHex("1b6403"
                                           "0a0a0a0a0a"
                                           "1d5630")));
}

TEST_F(PrintedPagesTest, AFailedTestPrintSaysWhy)
{
    const int port = FakeNetworkPrinter::closedPort();
    LogCapture log;
    const PrintResult result = networkPrinters.testPrinterWithPrint(QStringLiteral("127.0.0.1"), port, 80);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Printer test print failed: Connection refused");
    EXPECT_TRUE(log.contains("Printer test print failed: Connection refused"));
}

TEST_F(PrintedPagesTest, TextFollowsTheDirectionAndWrapsOnTheRoll)
{
    const auto families = ReceiptFonts::load();
    const QString arabic = QStringLiteral("شكرا لزيارتكم");
    // Lays out the same text on the same page format for either direction, so a difference between
    // the two pictures can come from the direction alone.
    const auto documentIn = [&](Qt::LayoutDirection direction) {
        ReceiptDocument document;
        document.addPages(LocalPrinterService::receiptPageFormatFor(false, 80),
                          {std::make_shared<TextBlock>(arabic, TextBlock::font(families.regular, 12))}, direction);
        return PdfPages(document.toPdf()).render(0);
    };
    const QImage rtl = documentIn(Qt::RightToLeft);
    const QImage ltr = documentIn(Qt::LeftToRight);
    savePicture(rtl, QStringLiteral("printing_arabic_rtl"));
    EXPECT_GT(inkSpan(rtl).first, 0.4);   // on the right
    EXPECT_LT(inkSpan(ltr).second, 0.6);  // on the left

    // A long line wraps: the page grows with it.
    ReceiptDocument one;
    ReceiptDocument wrapped;
    const QFont font = TextBlock::font(families.regular, 12);
    one.addPages(ReceiptPageFormat::roll(70, 2), {std::make_shared<TextBlock>(QStringLiteral("Total"), font)},
                 Qt::LeftToRight);
    wrapped.addPages(ReceiptPageFormat::roll(70, 2),
                     {std::make_shared<TextBlock>(QString(QStringLiteral("Total ")).repeated(20), font)},
                     Qt::LeftToRight);
    // The 11 points come off the one-line page before it is multiplied, so that the height a page
    // has besides its text is not counted three times. If one line makes a page of 30 points, the
    // wrapped page must be higher than 3 × 19 = 57.
    EXPECT_GT(PdfPages(wrapped.toPdf()).pageSize(0).height(), 3 * (PdfPages(one.toPdf()).pageSize(0).height() - 11));
}

TEST_F(PrintedPagesTest, TheBridgePrintsEveryPageInItsOwnSize)
{
    ReceiptDocument document;
    const QFont font = TextBlock::font(ReceiptFonts::load().regular, 12);
    document.addPages(ReceiptPageFormat::roll(70, 2), {std::make_shared<TextBlock>(QStringLiteral("Roll"), font)},
                      Qt::LeftToRight);
    document.addPages(ReceiptPageFormat::a4(), {std::make_shared<TextBlock>(QStringLiteral("Sheet"), font)},
                      Qt::LeftToRight);
    const QByteArray pdf = document.toPdf();

    QTemporaryDir folder;
    // Created after the folder, so it is destroyed before the folder and its files are removed.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("job.pdf")));
    const PrintResult result = QtPrintBridge::printPdfOn(printer, pdf);
    ASSERT_TRUE(result.ok) << result.error.toStdString();

    QFile file(folder.filePath(QStringLiteral("job.pdf")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray printed = file.readAll();
    PdfPages pages(printed);
    ASSERT_EQ(pages.count(), 2);
    EXPECT_NEAR(pages.pageSize(0).width(), 70 * ReceiptPageFormat::kPointsPerMm, 1.5);
    // The height of a roll page follows from its content, so it is compared with the source page;
    // the A4 page below has fixed measures.
    EXPECT_NEAR(pages.pageSize(0).height(), PdfPages(pdf).pageSize(0).height(), 1.5);
    EXPECT_NEAR(pages.pageSize(1).width(), 595.28, 1.5);
    EXPECT_NEAR(pages.pageSize(1).height(), 841.89, 1.5);
    // Poppler paints the pages as shapes: the ink is there.
    EXPECT_LT(inkSpan(pages.render(0, 150)).first, 0.5);

    EXPECT_FALSE(QtPrintBridge::printPdfOn(printer, QByteArray("not a pdf")).ok);
}

// On a machine without a print service (CUPS) or printers, printing to a
// system printer fails with a message that says so.
TEST_F(PrintedPagesTest, WithoutSystemPrintersPrintingFailsClearly)
{
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "this machine has printers";
    EXPECT_TRUE(printing.getAvailablePrinters().empty());
    // Printing is switched on here so that the failure below comes from the lack of a printer and
    // not from the setting.
    store.writeTable(LocalPrinterService::kTable, {Json{{"enabled", true}, {"copies", 1}}});
    ReceiptDocument document;
    printing.addReceiptPages(document,
                             {std::make_shared<TextBlock>(QStringLiteral("Receipt"), TextBlock::font(QString(), 12))},
                             Qt::LeftToRight);
    LogCapture log;
    const PrintResult result = printing.printPdfDocument(document, QStringLiteral("Receipt-1"));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error,
              "No system printer is available: set up a printer in the system's print service (CUPS) first");
    EXPECT_TRUE(log.contains("No system printer is available"));
}
