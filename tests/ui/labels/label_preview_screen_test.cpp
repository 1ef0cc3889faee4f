/*
 * The tests open the preview on a product, press its real buttons and then look at four results:
 * the document the screen holds, the requests that reached the fake print dialogs, the bytes that
 * reached fake network printers, and the snack bar with the screen's place on the stack. Documents
 * and prints finish after the click that starts them, so a test has to wait, mostly through
 * settle, before it checks. Stored label settings are saved before the screen is opened, as that
 * is when it takes them over.
 */
#include "core/printing/network_printer_service.h"
#include "core/printing/pdf_pages.h"
#include "label_screen_fixture.h"
#include "support/fake_network_printer.h"
#include "ui/labels/label_pages_view.h"
#include "ui/labels/segmented_choice.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

using namespace std::chrono_literals;

// The label preview driven through its widgets: the document after each
// change, which way a print goes, and what the screen says and does after.
namespace {

// How long a document may take to settle: a thousand labels take seconds in
// the instrumented build.
constexpr int kDocumentWaitMs = 60000;

class LabelPreviewScreenTest : public LabelScreenFixture {
protected:
    // An empty document counts as no pages and is never handed to PdfPages.
    static int pagesOf(const QByteArray& pdf) { return pdf.isEmpty() ? 0 : PdfPages(pdf).count(); }

    // Until the document and a print are done (a screen that closes after a
    // print is gone then).
    void settle(BarcodeLabelPreviewScreen* screen)
    {
        // The pointer clears itself when the screen is destroyed, so the condition never touches a
        // screen that closed while it was being waited for. A timeout fails the test but returns
        // from this helper only; the calling test goes on.
        const QPointer<BarcodeLabelPreviewScreen> watched(screen);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !watched || (watched->documentSettled() && !watched->isPrinting()); },
                                    kDocumentWaitMs));
    }

    // Compares addresses without reading through the pointer, so it may be asked about a screen
    // that has already been deleted.
    bool stillOpen(BarcodeLabelPreviewScreen* screen) const { return navigator->top() == screen; }

    // The loopback address and the port lead to a FakeNetworkPrinter running in this process. The
    // returned id is what defaultPrinterId holds as text.
    int addPrinter(const QString& name, int port)
    {
        NetworkPrinter p;
        p.name = name;
        p.ipAddress = QStringLiteral("127.0.0.1");
        p.port = port;
        return graph.networkPrinters.createPrinter(p);
    }
};

}  // namespace

TEST_F(LabelPreviewScreenTest, CopiesAndSizeChangeTheDocumentButNotTheSettings)
{
    auto* screen = openPreview();
    EXPECT_EQ(screen->copiesText()->text(), "1");
    EXPECT_FALSE(screen->minusButton()->isEnabled());
    EXPECT_EQ(pagesOf(screen->document()), 1);

    QTest::mouseClick(screen->plusButton(), Qt::LeftButton);
    QTest::mouseClick(screen->plusButton(), Qt::LeftButton);
    settle(screen);
    EXPECT_EQ(screen->copiesText()->text(), "3");
    EXPECT_EQ(pagesOf(screen->document()), 3);
    EXPECT_TRUE(screen->minusButton()->isEnabled());
    // From 3 copies the first click leads to 2, where a further step down is still possible, and
    // the second to 1, the lowest number, where the button goes off.
    QTest::mouseClick(screen->minusButton(), Qt::LeftButton);
    EXPECT_TRUE(screen->minusButton()->isEnabled());
    QTest::mouseClick(screen->minusButton(), Qt::LeftButton);
    EXPECT_FALSE(screen->minusButton()->isEnabled());

    QTest::mouseClick(screen->labelSizeChoice()->segment("25x25"), Qt::LeftButton);
    settle(screen);
    const PdfPages pages(screen->document());
    EXPECT_NEAR(pages.pageSize(0).width(), 25 * 2.83465, 0.5);
    // The document and the preview are checked separately, since a new document would be of little
    // use if the preview still showed the old size.
    EXPECT_NEAR(screen->preview()->pageSize().width(), 25 * 2.83465, 0.5);
    // The size picked here applies to this screen's labels only; the stored setting keeps its
    // default.
    EXPECT_EQ(graph.labels.getLabelSettings().labelSize, "25x50");
}

TEST_F(LabelPreviewScreenTest, APrintAlwaysPrintsTheNewestDocument)
{
    auto* screen = openPreview();
    // Three quick changes and a print before any of their documents is made.
    QTest::mouseClick(screen->plusButton(), Qt::LeftButton);
    QTest::mouseClick(screen->plusButton(), Qt::LeftButton);
    QTest::mouseClick(screen->labelSizeChoice()->segment("25x25"), Qt::LeftButton);
    QTest::mouseClick(screen->printButton(), Qt::LeftButton);
    // The print has to wait for the document of the last change. One that took whatever was ready
    // would show a single page 49 mm wide here, not three pages of 25 mm.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.requests.empty(); }, 10000));
    ASSERT_EQ(dialogs.requests.size(), 1u);
    const PdfPages printed(dialogs.requests[0].pdf);
    EXPECT_EQ(printed.count(), 3);
    EXPECT_NEAR(printed.pageSize(0).width(), 25 * 2.83465, 0.5);
    // The request also carries the page size, which must agree with the new document and not with
    // the stored "25x50".
    ASSERT_TRUE(dialogs.requests[0].page.has_value());
    EXPECT_NEAR(dialogs.requests[0].page->width, 25 * 2.83465, 1e-6);
    EXPECT_EQ(dialogs.requests[0].jobName, "Label-6221234567891");
}

TEST_F(LabelPreviewScreenTest, ThePreviewDrawsOnlyThePagesInView)
{
    auto* screen = openPreview();
    screen->plusButton()->setEnabled(true);
    // The signal is emitted directly, which spares 999 simulated mouse clicks. Together with the
    // first copy this makes 1000.
    for (int i = 0; i < 999; ++i) Q_EMIT screen->plusButton()->clicked();
    settle(screen);
    ASSERT_EQ(screen->copies(), 1000);
    // A settled document is not yet a drawn one: the preview has its own work to finish before its
    // counts can be checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->preview()->settled(); }, kDocumentWaitMs));
    EXPECT_EQ(screen->preview()->pageCount(), 1000);
    EXPECT_GE(screen->preview()->renderedPages(), 1);
    // All 1000 pages are known to the preview, but only the few in view may be drawn; drawing
    // every one would cost time and memory in step with the number of copies.
    EXPECT_LE(screen->preview()->renderedPages(), 6);
}

TEST_F(LabelPreviewScreenTest, WhichWayAPrintGoesAndWhatFollows)
{
    struct Case {
        const char* name;
        const char* method;
        const char* type;
        const char* source;
        PrintDialogs::Result answer;
        bool dialogOpens;
        const char* snack;
        bool closes;
    };
    // The dialog is passed over only when the method is "direct" and the printer type "thermal";
    // "direct" with "standard" still opens it, even with "tesk" as the source. Only a completed
    // print closes the screen, and a dismissed or failed dialog leaves no message in the snack
    // bar. The last two rows answer "printed" on purpose: had the dialog opened by mistake, the
    // screen would close and the row would fail.
    const std::vector<Case> cases = {
        {"pdf printed", "pdf", "thermal", "os", PrintDialogs::Result::printed(), true, "Label printed successfully",
         true},
        {"pdf dismissed", "pdf", "standard", "os", PrintDialogs::Result::cancelled(), true, "", false},
        {"pdf failed", "pdf", "standard", "os", PrintDialogs::Result::failed("paper jam"), true, "", false},
        {"direct but standard", "direct", "standard", "tesk", PrintDialogs::Result::cancelled(), true, "", false},
        {"direct and thermal from the system's printers", "direct", "thermal", "os", PrintDialogs::Result::printed(),
         false, "Error printing: Direct thermal printing requires TESK printers", false},
        {"direct and thermal with no network printer", "direct", "thermal", "tesk", PrintDialogs::Result::printed(),
         false, "Error printing: No TESK printers available", false},
    };
    for (const auto& c : cases) {
        BarcodeLabelSettings s;
        s.defaultPrintMethod = QString::fromLatin1(c.method);
        s.printerType = QString::fromLatin1(c.type);
        s.printerSource = QString::fromLatin1(c.source);
        graph.labels.saveLabelSettings(s);
        // The fake dialogs are shared by all rows, so the requests of the row before would be
        // counted again. The screen and its snack bar need no such reset, because openPreview
        // builds a new window.
        dialogs.requests.clear();
        dialogs.answer = c.answer;
        auto* screen = openPreview();
        QTest::mouseClick(screen->printAction(), Qt::LeftButton);
        settle(screen);
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogs.requests.size(), c.dialogOpens ? 1u : 0u) << c.name;
        EXPECT_EQ(snackText(), QString::fromLatin1(c.snack)) << c.name;
        EXPECT_EQ(!stillOpen(screen), c.closes) << c.name;
    }
}

TEST_F(LabelPreviewScreenTest, ADirectPrintGoesToTheDefaultOrElseTheFirstNetworkPrinter)
{
    FakeNetworkPrinter first;
    first.start();
    FakeNetworkPrinter second;
    second.start();
    addPrinter(QStringLiteral("Front"), first.port());
    const int back = addPrinter(QStringLiteral("Back"), second.port());
    BarcodeLabelSettings s;
    s.defaultPrintMethod = QStringLiteral("direct");
    s.printerType = QStringLiteral("thermal");
    s.printerSource = QStringLiteral("tesk");
    s.defaultPrinterId = QStringLiteral("99");  // no such printer: the first takes the label
    graph.labels.saveLabelSettings(s);

    auto* screen = openPreview();
    // One click makes two copies, which the printer's bytes must show below.
    QTest::mouseClick(screen->plusButton(), Qt::LeftButton);
    QTest::mouseClick(screen->printButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stillOpen(screen); }, 15000));
    EXPECT_EQ(snackText(), "Label printed successfully");
    ASSERT_TRUE(first.waitForEnded(1, 10s));
    // ESC @ is the ESC/POS command that initialises the printer. It begins each label here, so two
    // copies sent over one connection contain it twice.
    EXPECT_EQ(first.connections()[0].bytes.count("\x1B@"), 2);
    EXPECT_TRUE(second.connections().empty());

    s.defaultPrinterId = QString::number(back);
    graph.labels.saveLabelSettings(s);
    screen = openPreview();
    QTest::mouseClick(screen->printButton(), Qt::LeftButton);
    ASSERT_TRUE(second.waitForEnded(1, 15s));
    // Still the one connection from the first print: a default id that matches a printer takes the
    // label away from the first in the list.
    EXPECT_EQ(first.connections().size(), 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stillOpen(screen); }, 15000));

    // An Arabic name cannot print as text: nothing is sent, nothing said, the screen stays.
    ProductTemplate arabic = tea();
    arabic.name = QStringLiteral("شاي أخضر");
    screen = openPreview(arabic);
    QTest::mouseClick(screen->printButton(), Qt::LeftButton);
    settle(screen);
    QCoreApplication::processEvents();
    EXPECT_TRUE(stillOpen(screen));
    EXPECT_EQ(snackText(), "");
    // Still the one connection from the print before, so the Arabic label never reached the
    // default printer.
    EXPECT_EQ(second.connections().size(), 1u);
}

TEST_F(LabelPreviewScreenTest, AProductWithoutABarcodeCannotBeLoaded)
{
    auto* screen = openPreview(tea(QString()));
    EXPECT_TRUE(screen->failedText()->isVisible());
    EXPECT_EQ(snackText(), "Error: Product has no barcode");
    // With no label loaded the print button leads nowhere: no dialog is asked for.
    QTest::mouseClick(screen->printButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.requests.empty());
}

TEST_F(LabelPreviewScreenTest, ABarcodeTheFormatRefusesSaysWhyAndPrintsNothing)
{
    BarcodeLabelSettings s;
    s.barcodeFormat = QStringLiteral("EAN8");
    graph.labels.saveLabelSettings(s);
    auto* screen = openPreview();
    // The product's barcode has 13 digits and EAN-8 takes 7 or 8, so the document already fails
    // while the screen opens.
    EXPECT_TRUE(snackText().startsWith("Error generating PDF: Invalid length for EAN-8")) << snackText().toStdString();
    QTest::mouseClick(screen->printButton(), Qt::LeftButton);
    settle(screen);
    // Printing meets the same refusal but reports it under its own prefix, which shows that the
    // message is new and not the one left from opening.
    EXPECT_TRUE(snackText().startsWith("Error printing: Invalid length for EAN-8")) << snackText().toStdString();
    EXPECT_TRUE(dialogs.requests.empty());
    EXPECT_TRUE(stillOpen(screen));
}
