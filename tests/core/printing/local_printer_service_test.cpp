/*
 * Drives the local printer service from its stored settings row to what reaches a printer. The row
 * decides whether printing is on, the page format, the number of copies and the route: PDF jobs
 * through the system bridge, or raster bytes over a socket to a network printer. Tests store the
 * row first, then build a receipt and print it, and check the returned result together with the
 * recorded jobs or connections and the log. The fakes keep counting across prints within a test,
 * so job numbers and sizes are running totals.
 */
#include "core/common/time.h"
#include "core/printing/esc_pos_raster.h"
#include "core/printing/pdf_pages.h"
#include "core/printing/receipt_document.h"
#include "core/printing/rule_block.h"
#include "core/printing/space_block.h"
#include "printing_fixture.h"
#include "support/fake_network_printer.h"
#include "support/log_capture.h"

#include <chrono>

using namespace std::chrono_literals;

namespace {

class LocalPrinterServiceTest : public PrintingFixture {
protected:
    // One test fixes the clock; without the reset its time would carry over into later tests of
    // the same process.
    void TearDown() override { Clock::reset(); }

    // A small receipt: a thick rule, a gap, a thin rule (no text, so no font
    // is needed).
    ReceiptDocument receipt()
    {
        ReceiptDocument document;
        // The blocks are 10, 30 and 10 points high, 50 in all, and the page size and pixel checks
        // below count on these heights.
        printing.addReceiptPages(
            document,
            {std::make_shared<RuleBlock>(4, 10), std::make_shared<SpaceBlock>(30), std::make_shared<RuleBlock>(1, 10)},
            Qt::LeftToRight);
        return document;
    }

    void enableWindowsRoute(Json extra = Json::object())
    {
        Json row{{"enabled", true}, {"auto_print", false}, {"paper_width", 80}, {"copies", 1}};
        // Keys in extra replace the base ones, so a test can change copies or add printer_name
        // without restating the row. The base row has no network keys, which leaves the system
        // route.
        for (auto it = extra.begin(); it != extra.end(); ++it) row[it.key()] = it.value();
        putSettings(row);
    }

    // Registers the printer and points the settings row at its new id. Passing active as false
    // keeps the id valid while the printer itself is unusable.
    int networkRoute(int port, int copies, bool active = true)
    {
        const int id = networkPrinters.createPrinter(printerAt(QStringLiteral("Front"), port, active));
        putSettings({{"enabled", true},
                     {"paper_width", 80},
                     {"copies", copies},
                     {"use_network_printer", true},
                     {"network_printer_id", id}});
        return id;
    }

    static SystemPrinter system(const QString& name, bool isDefault = false)
    {
        return {name, name.toLower(), isDefault};
    }
};

}  // namespace

TEST_F(LocalPrinterServiceTest, WithoutARowTheDefaultsHoldAndNothingPrints)
{
    EXPECT_EQ(printing.getLocalPrinterSettings(),
              (Json{{"enabled", false}, {"auto_print", false}, {"paper_width", 80}, {"copies", 1}}));
    EXPECT_FALSE(printing.isAutoPrintEnabled());
    // A default printer is on offer, so the refusal can only come from the disabled setting.
    bridge.printers = {system("Office", true)};
    const PrintResult result = printing.printPdfDocument(receipt(), QStringLiteral("Receipt-1"));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Receipt printing is not enabled");
    EXPECT_TRUE(bridge.jobs().empty());
}

TEST_F(LocalPrinterServiceTest, SwitchesAreOnOnlyForTheBooleanTrue)
{
    bridge.printers = {system("Office", true)};
    // Values that look true, such as 1 and the string "true", count as off just like null and
    // false.
    for (const Json& value : {Json(1), Json("true"), Json(nullptr), Json(false)}) {
        putSettings({{"enabled", value}, {"auto_print", value}});
        EXPECT_FALSE(printing.isAutoPrintEnabled()) << value.dump();
        EXPECT_FALSE(printing.printPdfDocument(receipt(), "Receipt-1").ok) << value.dump();
    }
    EXPECT_TRUE(bridge.jobs().empty());
    putSettings({{"enabled", true}, {"auto_print", true}});
    EXPECT_TRUE(printing.isAutoPrintEnabled());
}

TEST_F(LocalPrinterServiceTest, SaveStampsTheRowAndReplacesTheTable)
{
    Clock::setFixed(QDateTime(QDate(2025, 3, 5), QTime(9, 7)));
    // Two old rows, one of them stray, show that a save leaves exactly one row behind instead of
    // merging or appending.
    store.writeTable(LocalPrinterService::kTable, {Json{{"enabled", false}}, Json{{"stray", 1}}});
    printing.saveLocalPrinterSettings({{"enabled", true}, {"copies", 2}, {"printer_name", nullptr}});
    EXPECT_EQ(
        store.readTable(LocalPrinterService::kTable),
        (std::vector<Json>{
            {{"enabled", true}, {"copies", 2}, {"printer_name", nullptr}, {"updated_at", "2025-03-05T09:07:00.000"}}}));
    EXPECT_EQ(printing.getLocalPrinterSettings()["copies"], 2);
    // Settings must be a JSON object; an array is refused with a PosError.
    EXPECT_THROW(printing.saveLocalPrinterSettings(Json::array()), PosError);
}

TEST_F(LocalPrinterServiceTest, AnUnreadableRowGivesTheDefaultsAndIsNotWrittenOver)
{
    putSettings({{"enabled", true}});
    // The stored data is now broken text. Reading falls back to the defaults and logs the error,
    // but saving throws, so the unreadable data stays as it was.
    breakTable(LocalPrinterService::kTable);
    LogCapture log;
    EXPECT_EQ(printing.getLocalPrinterSettings()["enabled"], false);
    EXPECT_TRUE(log.contains("Error loading local printer settings: "));
    EXPECT_ANY_THROW(printing.saveLocalPrinterSettings({{"enabled", false}}));
    EXPECT_EQ(storedData(LocalPrinterService::kTable), "not json");
}

TEST_F(LocalPrinterServiceTest, PageFormatRule)
{
    const double mm = ReceiptPageFormat::kPointsPerMm;
    struct Case {
        bool network;
        int paper;
        double width;
        bool roll;
    };
    // Only 210 on the system route gives a full sheet; a network printer turns the same 210 into a
    // 70 mm roll. Paper of 58 prints 48 mm wide, and the other widths here, 76 included, print 70
    // mm.
    const std::vector<Case> cases{
        {false, 210, 210 * mm, false}, {true, 210, 70 * mm, true}, {false, 58, 48 * mm, true},
        {true, 58, 48 * mm, true},     {false, 80, 70 * mm, true}, {false, 76, 70 * mm, true},
    };
    for (const auto& c : cases) {
        const auto f = LocalPrinterService::receiptPageFormatFor(c.network, c.paper);
        EXPECT_NEAR(f.width, c.width, 0.01) << c.paper << " " << c.network;
        EXPECT_EQ(f.isRoll(), c.roll) << c.paper << " " << c.network;
        EXPECT_NEAR(f.margins.left(), c.roll ? 2 * mm : 20 * mm, 0.01);
    }
    const auto a4 = LocalPrinterService::receiptPageFormatFor(false, 210);
    // The sheet has a fixed height, 297 mm in points, and its 20 mm margin is 56.69 points.
    EXPECT_NEAR(*a4.height, 841.89, 0.01);
    EXPECT_NEAR(a4.margins.top(), 56.69, 0.01);

    // A network switch without a printer id is no network route.
    putSettings({{"paper_width", 210}, {"use_network_printer", true}, {"network_printer_id", nullptr}});
    EXPECT_FALSE(printing.receiptPageFormat().isRoll());
    // Any id is enough for the roll format here: this test creates no printer, yet the width of
    // 210 no longer gives a sheet.
    putSettings({{"paper_width", 210}, {"use_network_printer", true}, {"network_printer_id", 1}});
    EXPECT_TRUE(printing.receiptPageFormat().isRoll());
    // This row lacks paper_width, so the default of 80 applies and gives 70 mm.
    putSettings({{"enabled", true}});
    EXPECT_NEAR(printing.receiptPageFormat().width, 70 * mm, 0.01);
}

TEST_F(LocalPrinterServiceTest, ARollPageIsAsTallAsItsBlocks)
{
    const QByteArray pdf = receipt().toPdf();
    PdfPages pages(pdf);
    ASSERT_EQ(pages.count(), 1);
    const double mm = ReceiptPageFormat::kPointsPerMm;
    EXPECT_NEAR(pages.pageSize(0).width(), 70 * mm, 1.0);
    // A roll page has no fixed height: it is the 50 points of blocks between two 2 mm margins.
    EXPECT_NEAR(pages.pageSize(0).height(), 2 * mm + 50 + 2 * mm, 1.0);

    // At 203 dpi the thick rule sits 3 to 7 points below the top margin.
    const QImage image = pages.render(0);
    // Turns points into pixels of the rendered page, about 2.82 for each point.
    const double dots = 203.0 / 72.0;
    const auto darkAt = [&](double y) {
        return qGray(image.pixel(image.width() / 2, static_cast<int>(y * dots))) < 128;
    };
    // Offsets count from the top margin: 5 is inside the thick rule and 1 above it, 25 falls in
    // the gap that runs from 10 to 40, and 45 is the middle of the thin rule's block.
    EXPECT_TRUE(darkAt(2 * mm + 5));
    EXPECT_FALSE(darkAt(2 * mm + 1));
    EXPECT_FALSE(darkAt(2 * mm + 25));
    EXPECT_TRUE(darkAt(2 * mm + 45));
    // Same height as the thick rule, but pixel column 1 lies inside the 2 mm margin, which is
    // about 16 pixels wide.
    EXPECT_FALSE(qGray(image.pixel(1, static_cast<int>((2 * mm + 5) * dots))) < 128);  // left margin
}

TEST_F(LocalPrinterServiceTest, OnA4TheBlocksFlowOverPages)
{
    // The width must be stored before the pages are added; with the default row the ten blocks
    // would make a single tall roll page.
    putSettings({{"paper_width", 210}});
    ReceiptDocument document;
    ReceiptBlocks blocks;
    for (int i = 0; i < 10; ++i) blocks.push_back(std::make_shared<SpaceBlock>(100));
    printing.addReceiptPages(document, blocks, Qt::RightToLeft);
    PdfPages pages(document.toPdf());
    // 728.5 points of room a page: seven blocks, then three.
    ASSERT_EQ(pages.count(), 2);
    EXPECT_NEAR(pages.pageSize(1).width(), 595.28, 1.0);
    EXPECT_NEAR(pages.pageSize(1).height(), 841.89, 1.0);
}

TEST_F(LocalPrinterServiceTest, SystemRouteUsesTheDefaultElseTheFirstPrinter)
{
    enableWindowsRoute();
    // Till is listed second, so only its default flag can get it chosen; with no flag in the
    // second listing, the first entry, Office, wins.
    bridge.printers = {system("Office"), system("Till", true)};
    EXPECT_TRUE(printing.printPdfDocument(receipt(), "Receipt-7").ok);
    bridge.printers = {system("Office"), system("Till")};
    EXPECT_TRUE(printing.printPdfDocument(receipt(), "Receipt-8").ok);
    const auto jobs = bridge.jobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].printer.name, "Till");
    EXPECT_EQ(jobs[0].name, "Receipt-7");
    EXPECT_EQ(jobs[1].printer.name, "Office");
    EXPECT_EQ(PdfPages(jobs[0].pdf).count(), 1);
}

TEST_F(LocalPrinterServiceTest, TheChosenSystemPrinterIsUsedWhenItExists)
{
    // The stored name beats the default flag on Till.
    enableWindowsRoute({{"printer_name", "Office"}});
    bridge.printers = {system("Office"), system("Till", true)};
    EXPECT_TRUE(printing.printPdfDocument(receipt(), "Receipt-1").ok);
    // A name that is no longer listed does not fail the print: it goes to the default printer and
    // the log tells of the switch.
    enableWindowsRoute({{"printer_name", "Gone"}});
    LogCapture log;
    EXPECT_TRUE(printing.printPdfDocument(receipt(), "Receipt-2").ok);
    const auto jobs = bridge.jobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].printer.name, "Office");
    EXPECT_EQ(jobs[1].printer.name, "Till");
    EXPECT_TRUE(log.contains("Printer \"Gone\" not found; printing on \"Till\""));
}

TEST_F(LocalPrinterServiceTest, EachCopyIsAJobAndAFailedCopyStopsThePrint)
{
    enableWindowsRoute({{"copies", 3}});
    bridge.printers = {system("Till", true)};
    EXPECT_TRUE(printing.printPdfDocument(receipt(), "Sales-S1").ok);
    ASSERT_EQ(bridge.jobs().size(), 3u);
    for (const auto& job : bridge.jobs()) EXPECT_EQ(job.name, "Sales-S1");

    // The bridge counts jobs from the start of the test. The first print used 1 to 3, so job 5 is
    // copy 2 of the second print.
    bridge.failOnJob = 5;
    LogCapture log;
    const PrintResult result = printing.printPdfDocument(receipt(), "Sales-S2");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Failed to print copy 2 on Till: paper jam");
    // The failed job is recorded too: 3 + 2 = 5. A sixth would mean copy 3 was still tried after
    // the failure.
    EXPECT_EQ(bridge.jobs().size(), 5u);
    EXPECT_TRUE(log.contains("Failed to print copy 2 on Till: paper jam"));
}

TEST_F(LocalPrinterServiceTest, NoCopiesIsAnError)
{
    // Zero copies must not pass as success, since the caller would believe that a receipt came
    // out.
    enableWindowsRoute({{"copies", 0}});
    bridge.printers = {system("Till", true)};
    const PrintResult result = printing.printPdfDocument(receipt(), "Receipt-1");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Nothing printed: the number of copies is 0");
    EXPECT_TRUE(bridge.jobs().empty());
}

TEST_F(LocalPrinterServiceTest, NoSystemPrinterFailsWithAClearMessage)
{
    // The network switch without an id falls back to the system route, where the bridge has no
    // printer to offer.
    enableWindowsRoute({{"use_network_printer", true}, {"network_printer_id", nullptr}});
    LogCapture log;
    const PrintResult none = printing.printPdfDocument(receipt(), "Receipt-1");
    EXPECT_FALSE(none.ok);
    EXPECT_TRUE(none.error.startsWith("No system printer is available")) << none.error.toStdString();
    EXPECT_TRUE(log.contains("No system printer is available"));

    // An exception while listing printers does not escape: printing turns it into a failed result,
    // and getAvailablePrinters logs it and returns an empty list.
    bridge.listingFails = true;
    const PrintResult unlisted = printing.printPdfDocument(receipt(), "Receipt-1");
    EXPECT_EQ(unlisted.error, "Error in _printPdfDocument: print service unreachable");
    EXPECT_TRUE(printing.getAvailablePrinters().empty());
    EXPECT_TRUE(log.contains("Error getting printers: print service unreachable"));
}

TEST_F(LocalPrinterServiceTest, ADocumentWithoutPagesPrintsNothing)
{
    enableWindowsRoute();
    bridge.printers = {system("Till", true)};
    // The printer and settings are in order, so the failure comes from the empty document alone,
    // and no job is sent for it.
    const PrintResult result = printing.printPdfDocument(ReceiptDocument(), "Receipt-1");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Error in _printPdfDocument: The document has no page");
    EXPECT_TRUE(bridge.jobs().empty());
}

TEST_F(LocalPrinterServiceTest, NetworkRouteSendsTheRasterJobOncePerCopy)
{
    FakeNetworkPrinter printer;
    printer.start();
    networkRoute(printer.port(), 2);
    LogCapture log;
    const ReceiptDocument document = receipt();
    EXPECT_TRUE(printing.printPdfDocument(document, "Receipt-9").ok);
    // The fake serves its connections on its own time, so the test waits until both have ended
    // before it reads their bytes.
    ASSERT_TRUE(printer.waitForEnded(2, 5s));
    const auto connections = printer.connections();
    ASSERT_EQ(connections.size(), 2u);
    EXPECT_EQ(connections[0].bytes, connections[1].bytes);
    // The wire bytes are those of rendering the PDF and rastering all its pages, so this route
    // adds nothing of its own around the job.
    EXPECT_EQ(connections[0].bytes, EscPosRaster::job(PdfPages(document.toPdf()).renderAll()));
    // 70 mm at 203 dpi, one page, fed and cut once.
    const QByteArray& bytes = connections[0].bytes;
    EXPECT_TRUE(bytes.startsWith(QByteArray::fromHex("1b401b61311c2e1b33001b2a21")));
    // The prefix checked above is 13 bytes long, so the band width sits at 13 and 14, low byte
    // first: 47 + 2 * 256 = 559. The casts to uchar keep a byte above 127 from turning negative.
    const int width = static_cast<uchar>(bytes[13]) | (static_cast<uchar>(bytes[14]) << 8);
    EXPECT_NEAR(width, 559, 2);
    EXPECT_TRUE(
        bytes.endsWith(QByteArray::fromHex("1b32"
                                           "1b6403"
                                           "0a0a0a0a0a"
                                           "1d5630")));
    EXPECT_EQ(bytes.count(QByteArray::fromHex("1b40")), 1);
    // The second copy opens about a second after the first: 500 ms after the
    // flush, then 500 ms between copies.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(connections[1].accepted - connections[0].lastByte)
                  .count(),
              900);
    EXPECT_TRUE(log.contains("✓ Receipt printed to network printer Front"));
}

TEST_F(LocalPrinterServiceTest, NetworkPrinterThatRefusesTheSecondCopy)
{
    FakeNetworkPrinter printer;
    // The first connection is accepted and later ones are refused, so copy 1 arrives, copy 2 fails
    // to connect and copy 3 is not tried.
    printer.refuseAfter(1);
    printer.start();
    networkRoute(printer.port(), 3);
    LogCapture log;
    const PrintResult result = printing.printPdfDocument(receipt(), "Receipt-9");
    EXPECT_FALSE(result.ok);
    // The message is nested: the service names the copy, then comes the printer's name with the
    // socket error.
    EXPECT_EQ(result.error, "Failed to print copy 2: Failed to print to Front: Connection refused");
    EXPECT_TRUE(log.lines().contains("❌ Failed to print copy 2"));
    EXPECT_FALSE(log.contains("Failed to print copy 3"));
    ASSERT_TRUE(printer.waitForEnded(1, 5s));
    EXPECT_EQ(printer.connections().size(), 1u);
}

TEST_F(LocalPrinterServiceTest, NetworkPrinterThatDropsTheSecondCopy)
{
    FakeNetworkPrinter printer;
    // Here the second connection opens and is then cut, so a successful connect alone must not
    // count as a printed copy.
    printer.dropConnection(2, 100);
    printer.start();
    networkRoute(printer.port(), 3);
    LogCapture log;
    const PrintResult result = printing.printPdfDocument(receipt(), "Receipt-9");
    EXPECT_FALSE(result.ok);
    // Only the start of the message is compared; the socket error text that follows is left open.
    EXPECT_TRUE(result.error.startsWith("Failed to print copy 2: Failed to print to Front: "))
        << result.error.toStdString();
    ASSERT_TRUE(printer.waitForEnded(2, 5s));
    const auto connections = printer.connections();
    ASSERT_EQ(connections.size(), 2u);
    EXPECT_FALSE(connections[0].dropped);
    EXPECT_TRUE(connections[1].dropped);
    EXPECT_FALSE(log.contains("Failed to print copy 3"));
}

TEST_F(LocalPrinterServiceTest, MissingOrInactiveNetworkPrinterSendsNothing)
{
    FakeNetworkPrinter printer;
    printer.start();
    // The printer is listening but its record is inactive, so the empty connection list shows that
    // nothing was even opened.
    networkRoute(printer.port(), 1, false);
    LogCapture log;
    EXPECT_EQ(printing.printPdfDocument(receipt(), "Receipt-1").error, "Network printer not found or inactive");
    // An unknown id gives the same error as an inactive printer. Unlike a null id, it does not
    // fall back to the system route.
    putSettings({{"enabled", true}, {"use_network_printer", true}, {"network_printer_id", 99}});
    EXPECT_EQ(printing.printPdfDocument(receipt(), "Receipt-1").error, "Network printer not found or inactive");
    EXPECT_TRUE(printer.connections().empty());
    EXPECT_TRUE(bridge.jobs().empty());
}
