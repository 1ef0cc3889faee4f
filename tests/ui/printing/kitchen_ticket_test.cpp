/*
 * Checks kitchen tickets at three levels: the PDF of a single ticket, the run that sends an
 * order's lines to the printers of their categories, and such a run on a worker thread. The tests
 * write categories and printers into the fixture's store, where the service looks them up by
 * category id, and fake network printers record what arrives. A line without a category is
 * skipped, while one whose printer can't be found or reached becomes a failed ticket with its
 * reason, and the run goes on.
 */
#include "core/catalog/product_category.h"
#include "core/checkout/pos_order.h"
#include "core/common/pos_error.h"
#include "core/printing/kitchen_print_service.h"
#include "core/printing/pdf_pages.h"
#include "core/printing/print_queue.h"
#include "core/printing/printing_fixture.h"
#include "support/fake_network_printer.h"
#include "support/log_capture.h"
#include "support/printed_text.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QThread>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

// Without a category the line gets no ticket at all, which differs from a category that has no
// printer.
PosOrderLine line(const QString& product, std::optional<long long> category, double qty = 1,
                  std::optional<QString> variant = std::nullopt)
{
    PosOrderLine l;
    l.productName = product;
    l.categId = category;
    l.qty = qty;
    l.variantInfo = std::move(variant);
    return l;
}

class KitchenTicketTest : public PrintingFixture {
protected:
    // Works on the fixture's own store and printers, so whatever a test writes there is what the
    // service finds. It keeps the default pause between tickets, which the run test measures.
    KitchenPrintService kitchen{store, networkPrinters};

    void putCategories(const std::vector<Json>& rows) { store.writeTable(ProductCategory::kTable, rows); }
    // The printer id is taken as raw Json so that a test can store a number, null or a value of
    // the wrong type.
    static Json category(int id, Json printerId)
    {
        return Json{{"id", id}, {"name", "Category " + std::to_string(id)}, {"printer_id", std::move(printerId)}};
    }
};

}  // namespace

TEST_F(KitchenTicketTest, TheTicketShowsTheOrderTheProductAndTheQuantity)
{
    const QByteArray pdf =
        KitchenPrintService::kitchenTicketPdf("en", "ORD-7", "Cheese Burger", "Large, no onion", 0.5, QTime(9, 7, 42));
    PdfPages pages(pdf);
    ASSERT_EQ(pages.count(), 1);
    // 80 mm in points: 80 / 25.4 * 72 = 226.77.
    EXPECT_NEAR(pages.pageSize(0).width(), 226.77, 0.5);
    PrintedText::savePicture(pages.render(0), QStringLiteral("kitchen_ticket_en"));
    EXPECT_EQ(PrintedText::of(pdf), "KITCHEN ORDER Order: ORD-7 Time: 09:07 Cheese Burger Large, no onion QTY: 0.5");

    // No variant: no variant line; whole quantities have no decimals.
    const QByteArray plain = KitchenPrintService::kitchenTicketPdf("en", "ORD-7", "Tea", "", 3, QTime(9, 7));
    EXPECT_EQ(PrintedText::of(plain), "KITCHEN ORDER Order: ORD-7 Time: 09:07 Tea QTY: 3");
    // The page is cut to its content, so dropping the variant line must shorten it by more than 10
    // points.
    EXPECT_LT(PdfPages(plain).pageSize(0).height(), pages.pageSize(0).height() - 10);

    // The PDF function throws for a language without labels; printKitchenReceipt turns the same
    // case into an error text.
    EXPECT_THROW(KitchenPrintService::kitchenTicketPdf("fr", "ORD-7", "Tea", "", 1, QTime(9, 7)), PosError);
}

TEST_F(KitchenTicketTest, TheArabicTicketRunsRightToLeft)
{
    const QByteArray pdf = KitchenPrintService::kitchenTicketPdf("ar", "ORD-7", "برجر جبن", "كبير", 2, QTime(21, 5));
    PdfPages pages(pdf);
    PrintedText::savePicture(pages.render(0), QStringLiteral("kitchen_ticket_ar"));
    const QString text = PrintedText::of(pdf);
    // Each word is looked up by itself, so the check doesn't rest on the order in which
    // right-to-left text reads back.
    for (const char* words : {"طلب مطبخ", "الطلب", "الوقت", "21:05", "برجر جبن", "كبير", "الكمية", "2"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(words))) << words << " in: " << text.toStdString();
    }
    // The reference stands at the end side of its line: the left.
    const QRectF reference = PrintedText::boxOf(PrintedText::words(pdf), QStringLiteral("ORD-7"));
    // A null rectangle has its right edge at 0 and would pass the next check without the reference
    // being found.
    ASSERT_FALSE(reference.isNull());
    EXPECT_LT(reference.right(), pages.pageSize(0).width() / 2);
}

TEST_F(KitchenTicketTest, ARunPrintsEachLineOnItsCategoryPrinterInTurn)
{
    FakeNetworkPrinter kitchenPrinter;
    kitchenPrinter.start();
    FakeNetworkPrinter barPrinter;
    barPrinter.refuseAfter(1);  // takes one ticket, then refuses
    barPrinter.start();
    const int kitchenId = networkPrinters.createPrinter(printerAt("Kitchen", kitchenPrinter.port()));
    const int barId = networkPrinters.createPrinter(printerAt("Bar", barPrinter.port()));
    // The inactive printer shares the kitchen's port, so a ticket sent to it by mistake would show
    // up as an extra connection in the count below.
    const int oldId = networkPrinters.createPrinter(printerAt("Old", kitchenPrinter.port(), false));
    putCategories({category(1, kitchenId), category(2, barId), category(3, nullptr), category(4, oldId)});

    PosOrder order;
    order.name = QStringLiteral("ORD-7");
    // Burger, Cola and Salad print. Shake meets the bar's refusal, Tea has a category without a
    // printer, and Soup has an inactive one. Napkins has no category and is skipped, which makes
    // six tickets from seven lines.
    order.lines = {line("Burger", 1, 2),
                   line("Cola", 2),
                   line("Napkins", std::nullopt),
                   line("Shake", 2, 1, "Large"),
                   line("Salad", 1, 0.5),
                   line("Tea", 3),
                   line("Soup", 4)};
    LogCapture log;
    const KitchenTicketRun run = kitchen.printOrderTickets(order, "en");

    ASSERT_EQ(run.tickets.size(), 6u);
    EXPECT_EQ(run.skippedLines, 1);
    EXPECT_EQ(run.printed(), 3);
    EXPECT_EQ(run.failed(), 3);
    const std::vector<std::size_t> lines{0, 1, 3, 4, 5, 6};
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(run.tickets[i].line, lines[i]);
    EXPECT_EQ(run.tickets[2].result.error, "Failed to print to Bar: Connection refused");
    EXPECT_EQ(run.tickets[4].result.error, "No printer assigned to category 3");
    EXPECT_EQ(run.tickets[5].result.error, QString("Printer %1 not found or inactive").arg(oldId));

    // Groups stand in the order in which the run first met them. Tickets without an assigned
    // printer form a group with no id, so their failures are still counted.
    const auto printers = run.byPrinter();
    ASSERT_EQ(printers.size(), 4u);
    EXPECT_EQ(printers[0].printerId, kitchenId);
    EXPECT_EQ(printers[0].printerName, "Kitchen");
    EXPECT_EQ(printers[0].printed, 2);
    EXPECT_EQ(printers[0].failed, 0);
    EXPECT_EQ(printers[1].printerName, "Bar");
    EXPECT_EQ(printers[1].printed, 1);
    EXPECT_EQ(printers[1].failed, 1);
    EXPECT_EQ(printers[1].errors, QStringList{"Failed to print to Bar: Connection refused"});
    EXPECT_EQ(printers[2].printerId, std::nullopt);
    EXPECT_EQ(printers[2].failed, 1);
    EXPECT_EQ(printers[3].printerId, oldId);
    EXPECT_EQ(printers[3].failed, 1);

    EXPECT_TRUE(log.contains("✓ Kitchen receipt printed to Kitchen"));
    EXPECT_TRUE(log.contains("✗ Failed to print to Bar"));
    EXPECT_TRUE(log.contains("No printer assigned to category 3"));

    // Every ticket is one raster job on its own connection, one after
    // another, the pause between them.
    ASSERT_TRUE(kitchenPrinter.waitForEnded(2, 5s));
    ASSERT_TRUE(barPrinter.waitForEnded(1, 5s));
    auto connections = kitchenPrinter.connections();
    for (const auto& c : barPrinter.connections()) connections.push_back(c);
    ASSERT_EQ(connections.size(), 3u);
    // The run switches between the printers, so their connections are merged and sorted by time of
    // arrival: kitchen, bar, kitchen. Only then do neighbours in the list follow each other in
    // time.
    std::sort(connections.begin(), connections.end(),
              [](const auto& a, const auto& b) { return a.accepted < b.accepted; });
    for (std::size_t i = 0; i < connections.size(); ++i) {
        EXPECT_TRUE(connections[i].bytes.startsWith(QByteArray::fromHex("1b401b61311c2e1b3300")));
        EXPECT_TRUE(connections[i].bytes.endsWith(QByteArray::fromHex("1b64030a0a0a0a0a1d5630")));
        // The width is stored low byte first behind the ten-byte prefix and three more bytes: 0x7F
        // and 0x02 give 127 + 2 * 256 = 639. The casts matter where char is signed, since a low
        // byte of 0x80 or more would turn negative.
        const int width =
            static_cast<uchar>(connections[i].bytes[13]) | (static_cast<uchar>(connections[i].bytes[14]) << 8);
        EXPECT_NEAR(width, 639, 3);  // 80 mm at 203 dpi
        if (i > 0) {
            // Measured from the end of one connection to the start of the next. Only a lower bound
            // is checked, so a slow machine can't break it.
            EXPECT_GE(connections[i].accepted - connections[i - 1].endedAt, 290ms);
        }
    }
}

TEST_F(KitchenTicketTest, ATicketWithoutAPrinterSaysWhy)
{
    FakeNetworkPrinter printer;
    printer.start();
    const int id = networkPrinters.createPrinter(printerAt("Kitchen", printer.port()));
    // Category 9 isn't stored at all, and category 5 holds its printer id as a string. Both give
    // the same error to the caller, but the unreadable id also leaves a log line.
    putCategories({category(1, id), category(5, "2")});
    LogCapture log;
    EXPECT_EQ(kitchen.printKitchenReceipt(9, "en", "ORD-1", "Tea", "", 1).error, "No printer assigned to category 9");
    EXPECT_EQ(kitchen.printKitchenReceipt(5, "en", "ORD-1", "Tea", "", 1).error, "No printer assigned to category 5");
    EXPECT_TRUE(log.contains("Error getting printer for category: "));
    const PrintResult french = kitchen.printKitchenReceipt(1, "fr", "ORD-1", "Tea", "", 1);
    EXPECT_EQ(french.error, "Error printing kitchen receipt: Kitchen tickets have no labels in the language \"fr\"");
    // None of the failed calls may open a connection. The Arabic ticket that follows proves the
    // printer was reachable all along.
    EXPECT_TRUE(printer.connections().empty());
    EXPECT_TRUE(kitchen.printKitchenReceipt(1, "ar", "ORD-1", "شاي", "", 1).ok);
}

// Thirty tickets go out on the print queue while the UI thread's event loop
// keeps turning.
TEST_F(KitchenTicketTest, ALongRunLeavesTheTillFree)
{
    FakeNetworkPrinter printer;
    printer.start();
    const int id = networkPrinters.createPrinter(printerAt("Kitchen", printer.port()));
    putCategories({category(1, id)});
    PosOrder order;
    order.name = QStringLiteral("ORD-30");
    for (int i = 1; i <= 30; ++i) order.lines.push_back(line(QString("Dish %1").arg(i), 1));

    // No pause here: with the default one, the 29 gaps would add more than eight seconds of
    // waiting.
    KitchenPrintService quick{store, networkPrinters, 0ms};
    PrintQueue queue;
    QThread* worker = nullptr;
    QFutureWatcher<KitchenTicketRun> watcher;
    QEventLoop loop;
    // Connected before the future is set, so that a quick finish can't slip by unnoticed and leave
    // the loop waiting.
    QObject::connect(&watcher, &QFutureWatcher<KitchenTicketRun>::finished, &loop, &QEventLoop::quit);
    int turns = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++turns; });
    ticker.start(10);
    // Ends the loop if the run hangs; the check after the loop then reports it.
    QTimer::singleShot(120s, &loop, &QEventLoop::quit);

    // The lambda holds references to the test's locals, so the test must stay in the loop until
    // the run has ended. The worker pointer is written on the other thread and read only after the
    // future has finished.
    watcher.setFuture(queue.run([&] {
        worker = QThread::currentThread();
        return quick.printOrderTickets(order, "en");
    }));
    EXPECT_FALSE(watcher.isFinished());  // the call came back at once
    loop.exec();
    ASSERT_TRUE(watcher.isFinished()) << "the run did not end within 120 s";
    const KitchenTicketRun run = watcher.result();
    EXPECT_EQ(run.printed(), 30);
    EXPECT_NE(worker, QThread::currentThread());
    // At 10 ms a tick, more than 30 turns take about 0.3 s with the loop running. A blocked thread
    // would have counted next to none.
    EXPECT_GT(turns, 30);  // the UI thread ran its timers meanwhile
    ASSERT_TRUE(printer.waitForEnded(30, 5s));
    EXPECT_EQ(printer.connections().size(), 30u);
}
