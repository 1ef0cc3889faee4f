/*
 * Sends jobs over local TCP connections to a fake printer and checks the result, the bytes that
 * arrived and the time taken. A test sets up the fake's behaviour, starts it, passes its port to
 * printerAt, and calls the service; what the fake recorded is read after waitForEnded. Times are
 * measured on a steady clock, with lower bounds slightly under the nominal wait and upper bounds
 * well above it to allow for a slow machine.
 */
#include "core/printing/print_activity.h"
#include "printing_fixture.h"
#include "support/fake_network_printer.h"
#include "support/log_capture.h"

#include <QSignalSpy>
#include <chrono>

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

namespace {

class NetworkSendTest : public PrintingFixture {
protected:
    // Each byte is i * 31 + 7 cut to eight bits: 7, 38, 69 and so on. As 31 is odd, 256 different
    // values pass before the pattern repeats, so a shifted or swapped stretch is likely to show in
    // the comparison.
    static QByteArray payload(qsizetype size)
    {
        QByteArray bytes(size, '\0');
        for (qsizetype i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 31 + 7);
        return bytes;
    }

    // The cast cuts off fractions: 499.9 ms counts as 499.
    static auto ms(SteadyClock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); }
};

}  // namespace

TEST_F(NetworkSendTest, AcceptedBytesArriveWholeAndTheConnectionStaysForTheWait)
{
    FakeNetworkPrinter printer;
    printer.start();
    const QByteArray bytes = payload(300000);
    const PrintResult result = networkPrinters.printRawBytes(printerAt("Kitchen", printer.port()), bytes);
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    // The end of the connection is awaited first, because the end time and the full byte count are
    // settled only then.
    ASSERT_TRUE(printer.waitForEnded(1, 5s));
    const auto connections = printer.connections();
    ASSERT_EQ(connections.size(), 1u);
    EXPECT_EQ(connections[0].bytes, bytes);
    EXPECT_FALSE(connections[0].dropped);
    // The sender keeps the connection about 500 ms after the last byte.
    EXPECT_GE(ms(connections[0].endedAt - connections[0].lastByte), 450);
}

TEST_F(NetworkSendTest, ARefusedConnectionFailsAtOnce)
{
    const int port = FakeNetworkPrinter::closedPort();
    LogCapture log;
    const auto started = SteadyClock::now();
    const PrintResult result = networkPrinters.printRawBytes(printerAt("Bar", port), payload(10));
    EXPECT_FALSE(result.ok);
    // Staying under two seconds shows that the refusal itself ended the attempt, not the
    // five-second time-out.
    EXPECT_LT(ms(SteadyClock::now() - started), 2000);
    EXPECT_EQ(result.error, "Failed to print to Bar: Connection refused");
    EXPECT_TRUE(log.contains("Failed to print to Bar: Connection refused"));
}

// The lower bound proves that the service really waited, the upper one that it did not wait for a
// second period.
TEST_F(NetworkSendTest, APrinterThatNeverAnswersTimesOutAfterFiveSeconds)
{
    FakeNetworkPrinter printer(FakeNetworkPrinter::Mode::NeverAnswer);
    printer.start();
    const auto started = SteadyClock::now();
    const PrintResult result = networkPrinters.printRawBytes(printerAt("Bar", printer.port()), payload(10));
    const auto took = ms(SteadyClock::now() - started);
    EXPECT_FALSE(result.ok);
    EXPECT_GE(took, 4900);
    EXPECT_LT(took, 8000);
    EXPECT_TRUE(result.error.contains("timed out after 5000 ms")) << result.error.toStdString();
}

TEST_F(NetworkSendTest, APrinterThatDropsTheConnectionMidwayFails)
{
    FakeNetworkPrinter printer;
    // The drop is arranged before start, so it is in place when the connection arrives. The job of
    // 200000 bytes is far longer than the 1000 given here.
    printer.dropConnection(1, 1000);
    printer.start();
    const PrintResult result = networkPrinters.printRawBytes(printerAt("Bar", printer.port()), payload(200000));
    EXPECT_FALSE(result.ok);
    // Only the prefix is fixed; the reason after the colon is left open.
    EXPECT_TRUE(result.error.startsWith("Failed to print to Bar: ")) << result.error.toStdString();
    ASSERT_TRUE(printer.waitForEnded(1, 5s));
    EXPECT_TRUE(printer.connections()[0].dropped);
}

// Bytes handed to the system are not yet printed: a printer that stops
// taking them fails the print once it has taken nothing for five seconds.
TEST_F(NetworkSendTest, APrinterThatStopsReadingFailsAfterTheTimeOut)
{
    FakeNetworkPrinter printer(FakeNetworkPrinter::Mode::NeverRead);
    printer.start();
    const auto started = SteadyClock::now();
    // 64 << 20 is 67108864 bytes, meant to be more than the system's socket buffers take. A small
    // job could vanish into those buffers and look sent although nobody reads it.
    const PrintResult result = networkPrinters.printRawBytes(printerAt("Bar", printer.port()), payload(64 << 20));
    const auto took = ms(SteadyClock::now() - started);
    EXPECT_FALSE(result.ok);
    EXPECT_GE(took, 4900);
    // The bound is wide because the time-out starts only after the buffers have filled up.
    EXPECT_LT(took, 30000);
    EXPECT_TRUE(result.error.contains("The printer")) << result.error.toStdString();
}

// A printer that keeps sending status bytes back holds the job no longer
// than one that sends nothing: the waits end at their deadlines.
TEST_F(NetworkSendTest, APrinterThatKeepsSendingBackHoldsTheJobNoLongerThanTheWait)
{
    FakeNetworkPrinter printer;
    printer.chatterBack();
    printer.start();
    const QByteArray bytes = payload(1000);
    const auto started = SteadyClock::now();
    const PrintResult result = networkPrinters.printRawBytes(printerAt("Bar", printer.port()), bytes);
    const auto took = ms(SteadyClock::now() - started);
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    // The lower bound is the usual wait of about 500 ms after the last byte. A wait that started
    // again with each incoming byte would go past the upper bound.
    EXPECT_GE(took, 450);
    EXPECT_LT(took, 3000);
    ASSERT_TRUE(printer.waitForEnded(1, 5s));
    const auto connections = printer.connections();
    ASSERT_EQ(connections.size(), 1u);
    EXPECT_EQ(connections[0].bytes, bytes);
    // Without this check the test would also pass if the fake had sent nothing back, and would
    // prove nothing.
    EXPECT_GT(connections[0].sentBack, 0);
}

TEST_F(NetworkSendTest, ConnectionTestSendsNothingAndClosesAtOnce)
{
    FakeNetworkPrinter printer;
    printer.start();
    EXPECT_TRUE(networkPrinters.testPrinterConnection(QStringLiteral("127.0.0.1"), printer.port()).ok);
    ASSERT_TRUE(printer.waitForEnded(1, 5s));
    const auto c = printer.connections().at(0);
    EXPECT_TRUE(c.bytes.isEmpty());
    // Under 400 ms from accept to end means that the 500 ms wait after a print is not applied to a
    // connection test.
    EXPECT_LT(ms(c.endedAt - c.accepted), 400);

    LogCapture log;
    const PrintResult refused =
        networkPrinters.testPrinterConnection(QStringLiteral("127.0.0.1"), FakeNetworkPrinter::closedPort());
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, "Printer connection test failed: Connection refused");
    EXPECT_TRUE(log.contains("Printer connection test failed: Connection refused"));
}

TEST_F(NetworkSendTest, BadAddressesFailWithAClearMessage)
{
    // An empty address, then a port below and one above the valid range. 70000 cut to 16 bits
    // would be 4464, a valid port, so the number must be checked before it is narrowed.
    const std::vector<std::pair<QString, int>> cases{
        {QString(), 9100}, {QStringLiteral("127.0.0.1"), 0}, {QStringLiteral("127.0.0.1"), 70000}};
    for (const auto& [address, port] : cases) {
        const PrintResult result = networkPrinters.testPrinterConnection(address, port);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.startsWith("Printer connection test failed: ")) << result.error.toStdString();
    }
}

TEST_F(NetworkSendTest, AJobInProgressIsCounted)
{
    FakeNetworkPrinter printer;
    printer.start();
    // The spy has to exist before the job starts, or it would miss the first signal.
    QSignalSpy spy(&PrintActivity::instance(), &PrintActivity::activeJobsChanged);
    // The counter is shared by the whole process, so this also confirms that earlier tests left no
    // job counted.
    EXPECT_EQ(PrintActivity::instance().activeJobs(), 0);
    EXPECT_TRUE(networkPrinters.printRawBytes(printerAt("Bar", printer.port()), payload(10)).ok);
    EXPECT_EQ(PrintActivity::instance().activeJobs(), 0);
    // Two signals are expected: one carrying 1 when the job begins and one carrying 0 when it
    // ends. The call has returned by then, so the count read directly is 0 both before and after.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 0);
}
