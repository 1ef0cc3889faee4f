/*
 * Prints cash movement vouchers and collection receipts through the printing service and reads
 * them back as text, page sizes and job names. A test builds a movement or a collection, hands it
 * over with a business and a language, then inspects the job that reached the bridge or, in one
 * case, a fake network printer. The fixture sets one system printer and enabled settings before
 * each test, and the tests change those settings, the currency or the clock before they print. The
 * jobs pile up in the bridge during a test, so a test that prints more than once reads the last
 * one.
 */
#include "core/common/time.h"
#include "core/printing/cash_movement_voucher.h"
#include "core/printing/esc_pos_raster.h"
#include "core/printing/pdf_pages.h"
#include "core/printing/printing_fixture.h"
#include "core/shifts/cash_movement_kind.h"
#include "support/fake_network_printer.h"
#include "support/log_capture.h"
#include "support/printed_text.h"

using namespace std::chrono_literals;

namespace {

// Fills every optional field, so a test can look for each printed line. The type follows from the
// kind through isIn, which keeps the two from contradicting each other: "collection" gives "in",
// "expense" gives "out". The 33 seconds are there to show that the voucher prints only 09:05.
CashMovement movementOf(const QString& kind)
{
    CashMovement m;
    m.id = 7;
    m.sessionId = 12;
    m.amount = 125.5;
    m.kind = kind;
    m.type = CashMovementKind::isIn(kind) ? QStringLiteral("in") : QStringLiteral("out");
    m.createdAt = QDateTime(QDate(2025, 3, 7), QTime(9, 5, 33));
    m.reference = QStringLiteral("EXP/00003");
    m.categoryCode = QStringLiteral("cleaning");
    m.categoryName = QStringLiteral("Cleaning supplies");
    m.note = QStringLiteral("Soap and mops");
    m.partnerName = QStringLiteral("Clean Co");
    m.cashier = QStringLiteral("mona@example.com");
    return m;
}

// Without a currency symbol: amounts print alone.
const CashMovementVoucher::Business kBusiness{QStringLiteral("Vaxel Cafe"),
                                              QStringLiteral("King Fahd Road"),
                                              QStringLiteral("300000000000003"),
                                              std::nullopt,
                                              QString(),
                                              2};

// Every piece stands in the text, each after the one before.
void expectInOrder(const QString& text, const QStringList& pieces)
{
    // The search resumes behind the last match, so one stretch of text can't serve two pieces: a
    // piece of 5 characters found at 10 makes the next search start at 15. A failed ASSERT leaves
    // only this helper, and the calling test goes on.
    qsizetype at = 0;
    for (const QString& piece : pieces) {
        const qsizetype found = text.indexOf(piece, at);
        ASSERT_GE(found, 0) << piece.toStdString() << " in " << text.toStdString();
        at = found + piece.size();
    }
}

class CashVoucherTest : public PrintingFixture {
protected:
    void SetUp() override
    {
        // Three copies are set on purpose: with a setting of 1, nobody could tell whether the
        // voucher ignores it.
        bridge.printers = {SystemPrinter{QStringLiteral("front"), QStringLiteral("Front"), true}};
        putSettings(Json{{"enabled", true}, {"paper_width", 80}, {"copies", 3}});
    }
    // One test fixes the clock. Resetting here also covers a test that stops early at an ASSERT,
    // so the fixed time can't leak into the next one.
    void TearDown() override { Clock::reset(); }

    // The text of the one job the bridge took.
    QString printedText(QString* jobName = nullptr)
    {
        const auto jobs = bridge.jobs();
        // With no job or several, the count itself becomes the text. The caller's text checks then
        // fail and show, for example, "jobs: 2", while jobName keeps what it held.
        if (jobs.size() != 1) return QStringLiteral("jobs: %1").arg(jobs.size());
        if (jobName) *jobName = jobs[0].name;
        return PrintedText::of(jobs[0].pdf);
    }
};

// One row of the kind table. The labels go with the direction of the money: both outgoing kinds
// share theirs, and so do both incoming ones, though "expense" has a title of its own.
struct KindCase {
    const char* kind;
    const char* title;
    const char* categoryLabel;
    const char* amountLabel;
};

// CashVoucherTest already brings the test base, so only the parameter access is added here.
class VoucherKinds : public CashVoucherTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(VoucherKinds, TitleAndLabelsFollowTheKind)
{
    const auto& c = GetParam();
    ASSERT_TRUE(printing.printCashMovementVoucher(kBusiness, "en", movementOf(c.kind)));
    const QString text = printedText();
    EXPECT_TRUE(text.contains(c.title)) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.categoryLabel) + " Cleaning supplies")) << text.toStdString();
    // 125.5 is printed with the two decimals that kBusiness asks for, and no symbol stands between
    // label and amount.
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.amountLabel) + " 125.50")) << text.toStdString();
}

// The kind doubles as the test's name suffix. GoogleTest accepts only letters, digits and
// underscores there and needs each name once, so a new row needs a kind that keeps to this.
INSTANTIATE_TEST_SUITE_P(Table, VoucherKinds,
                         ::testing::Values(KindCase{"cash_out", "CASH OUT VOUCHER", "Category:", "Amount paid:"},
                                           KindCase{"expense", "EXPENSE VOUCHER", "Category:", "Amount paid:"},
                                           KindCase{"cash_in", "CASH IN VOUCHER", "Reason:", "Amount received:"},
                                           KindCase{"collection", "CASH IN VOUCHER", "Reason:", "Amount received:"}),
                         [](const auto& param) { return std::string(param.param.kind); });

}  // namespace

TEST_F(CashVoucherTest, TheEnglishVoucherReadsBackInItsOrder)
{
    ASSERT_TRUE(printing.printCashMovementVoucher(kBusiness, "en", movementOf("expense")));
    QString job;
    const QString text = printedText(&job);
    // The job is named after the movement's reference. A movement without one falls back to its
    // id, as "CashMove-41" shows further down.
    EXPECT_EQ(job, "CashMove-EXP/00003");
    const QStringList order{"Vaxel Cafe",
                            "King Fahd Road",
                            "VAT: 300000000000003",
                            "EXPENSE VOUCHER",
                            "No: EXP/00003",
                            "Date: 2025-03-07 09:05",
                            "Cashier: mona@example.com",
                            "Shift: session-12",
                            "Category: Cleaning supplies",
                            "Vendor: Clean Co",
                            "Note: Soap and mops",
                            "Amount paid: 125.50",
                            "Signature: ____________________"};
    expectInOrder(text, order);
    // One copy whatever the settings' copies, on a roll page.
    const auto jobs = bridge.jobs();
    PdfPages pages(jobs[0].pdf);
    EXPECT_EQ(pages.count(), 1);
    // The settings say 80 mm paper, yet the page is 70 mm wide. The half point of tolerance
    // absorbs rounding in the PDF's page size.
    EXPECT_NEAR(pages.pageSize(0).width(), 70 * ReceiptPageFormat::kPointsPerMm, 0.5);
    PrintedText::savePicture(pages.render(0), QStringLiteral("voucher_en"));
}

TEST_F(CashVoucherTest, TheArabicVoucherNamesBuiltInCategoriesInArabic)
{
    // The code "cleaning" is what selects the Arabic name. The stored English name must then be
    // gone from the page, while the VAT line keeps its Latin label.
    ASSERT_TRUE(printing.printCashMovementVoucher(kBusiness, "ar", movementOf("expense")));
    const QString text = printedText();
    EXPECT_TRUE(text.contains(QStringLiteral("سند صرف"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("نظافة"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Cleaning supplies")));
    EXPECT_TRUE(text.contains(QStringLiteral("VAT: 300000000000003")));
    // Right to left: the title's label column stands at the right edge.
    const auto words = PrintedText::words(bridge.jobs()[0].pdf);
    const QRectF amount = PrintedText::boxOf(words, QStringLiteral("125.50"));
    // A default rectangle is centred at x 0 and would pass the next check without the amount being
    // on the page at all.
    ASSERT_FALSE(amount.isEmpty());
    EXPECT_LT(amount.center().x(), 70 * ReceiptPageFormat::kPointsPerMm / 2);
    PrintedText::savePicture(PdfPages(bridge.jobs()[0].pdf).render(0), QStringLiteral("voucher_ar"));

    // A code outside the built-in ones falls back to the stored category name, even in Arabic.
    // With false as the second argument, a built-in code gives its stored name too.
    CashMovement other = movementOf("expense");
    other.categoryCode = QStringLiteral("not_built_in");
    other.categoryName = QStringLiteral("Plumbing");
    EXPECT_EQ(CashMovementVoucher::categoryText(other, true), "Plumbing");
    EXPECT_EQ(CashMovementVoucher::categoryText(movementOf("expense"), false), "Cleaning supplies");
}

TEST_F(CashVoucherTest, AMovementWithoutItsOptionalFieldsKeepsTheDividers)
{
    // Reference, category, partner, note and cashier stay unset. The voucher prints a dash for the
    // missing number but drops the other lines whole, label included.
    CashMovement m;
    m.id = 41;
    m.sessionId = 12;
    m.amount = 50;
    m.kind = CashMovementKind::cashOut;
    m.type = QStringLiteral("out");
    m.createdAt = QDateTime(QDate(2025, 1, 2), QTime(23, 59));
    ASSERT_TRUE(printing.printCashMovementVoucher(kBusiness, "en", m));
    QString job;
    const QString text = printedText(&job);
    EXPECT_EQ(job, "CashMove-41");
    EXPECT_TRUE(text.contains("No: -"));
    EXPECT_TRUE(text.contains("Shift: session-12"));
    EXPECT_TRUE(text.contains("Amount paid: 50.00"));
    // The two currency codes are in the list because kBusiness has no symbol: none may slip in
    // from a default.
    for (const char* absent : {"Cashier:", "Category:", "Vendor:", "Note:", "SAR", "EGP"})
        EXPECT_FALSE(text.contains(absent)) << absent;
}

TEST_F(CashVoucherTest, NothingPrintsWhileTheReceiptPrinterIsOff)
{
    putSettings(Json{{"enabled", false}});
    // Being switched off is a normal state, not a failure: both print calls give false, but no
    // line with "Error" may reach the log. The failing printer in the next test gives the same
    // false and does log.
    LogCapture log;
    EXPECT_FALSE(printing.printCashMovementVoucher(kBusiness, "en", movementOf("cash_in")));
    CashMovementVoucher::Collection collection;
    collection.number = QStringLiteral("RCV/00001");
    EXPECT_FALSE(printing.printCollectionReceipt(collection, kBusiness, "en"));
    EXPECT_TRUE(bridge.jobs().empty());
    EXPECT_FALSE(log.contains("Error"));
}

TEST_F(CashVoucherTest, AFailingPrinterGivesFalseWithALogLine)
{
    // The settings allow printing here, so the failure comes from the bridge while it takes the
    // job. The caller gets false instead of an exception.
    bridge.failOnJob = 1;
    LogCapture log;
    EXPECT_FALSE(printing.printCashMovementVoucher(kBusiness, "en", movementOf("cash_in")));
    EXPECT_TRUE(log.contains("Error printing cash movement voucher: "));
}

TEST_F(CashVoucherTest, OnANetworkPrinterTheVoucherIsOneRasterJob)
{
    FakeNetworkPrinter printer;
    // The printer starts first because the stored record needs the port it listens on.
    printer.start();
    const int id = networkPrinters.createPrinter(printerAt(QStringLiteral("Front"), printer.port()));
    putSettings(Json{{"enabled", true},
                     {"paper_width", 80},
                     {"copies", 2},
                     {"use_network_printer", true},
                     {"network_printer_id", id}});
    ASSERT_TRUE(printing.printCashMovementVoucher(kBusiness, "en", movementOf("cash_out")));
    // The bytes arrive on the fake printer's side of the socket, so the test waits for the
    // connection to end before it reads them. Two copies are set, yet one connection is expected,
    // and the bridge must stay empty.
    ASSERT_TRUE(printer.waitForEnded(1, 5s));
    const auto connections = printer.connections();
    ASSERT_EQ(connections.size(), 1u);
    EXPECT_TRUE(connections[0].bytes.startsWith(QByteArray::fromHex("1b40")));
    EXPECT_TRUE(bridge.jobs().empty());
}

// The business the till prints with carries the shop's currency: every
// amount of both vouchers stands after its symbol, in its decimals.
TEST_F(CashVoucherTest, TheVouchersAmountsCarryTheShopsCurrency)
{
    settings.setServerCurrency(QStringLiteral("KWD"), QStringLiteral("KD"), QStringLiteral("before"), 3);
    // Read after the currency is set, so that the business carries it. The three decimals turn
    // 125.5 into "KD 125.500".
    const CashMovementVoucher::Business business = printing.voucherBusiness();
    CashMovementVoucher::Collection c;
    c.number = QStringLiteral("RCV/00010");
    c.customer = QStringLiteral("Omar");
    c.method = QStringLiteral("Cash");
    c.totalReceived = 80;
    // The two numbers are the amount applied and the amount still open, printed in that order.
    c.allocations = {{QStringLiteral("INV/004"), 80, 20}};
    struct Case {
        const char* language;
        QStringList movement;
        QStringList collection;
    };
    // The Arabic row looks for label and amounts as separate pieces, so it doesn't depend on how a
    // right-to-left line is joined when read back.
    const Case cases[] = {
        {"en", {"Amount paid: KD 125.500"}, {"INV/004 KD 80.000 / KD 20.000", "Total received: KD 80.000"}},
        {"ar", {"المبلغ المدفوع", "KD 125.500"}, {"KD 80.000", "KD 20.000"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.language);
        ASSERT_TRUE(
            printing.printCashMovementVoucher(business, QString::fromLatin1(k.language), movementOf("expense")));
        // Each round adds two jobs, so the text is taken from the last one right after each print.
        // printedText would only report the count.
        const QString movement = PrintedText::of(bridge.jobs().back().pdf);
        ASSERT_TRUE(printing.printCollectionReceipt(c, business, QString::fromLatin1(k.language)));
        const QString collection = PrintedText::of(bridge.jobs().back().pdf);
        for (const QString& piece : k.movement) EXPECT_TRUE(movement.contains(piece)) << movement.toStdString();
        for (const QString& piece : k.collection) EXPECT_TRUE(collection.contains(piece)) << collection.toStdString();
    }
}

// An invoice counts as settled on the receipt when less than half the
// currency's unit remains of it.
TEST_F(CashVoucherTest, AnInvoiceIsSettledWhenLessThanHalfTheCurrencysUnitRemains)
{
    settings.setServerCurrency(QStringLiteral("KWD"), QStringLiteral("KD"), QStringLiteral("before"), 3);
    CashMovementVoucher::Collection c;
    c.number = QStringLiteral("RCV/00011");
    c.customer = QStringLiteral("Omar");
    c.method = QStringLiteral("Cash");
    c.totalReceived = 20;
    // With three decimals the unit is 0.001 and the limit 0.0005. 0.004 lies above it and is
    // printed as an open amount; 0.0004 lies below and counts as settled.
    c.allocations = {{QStringLiteral("INV/005"), 10, 0.004}, {QStringLiteral("INV/006"), 10, 0.0004}};
    ASSERT_TRUE(printing.printCollectionReceipt(c, printing.voucherBusiness(), QStringLiteral("en")));
    const QString text = PrintedText::of(bridge.jobs().back().pdf);
    EXPECT_TRUE(text.contains("INV/005 KD 10.000 / KD 0.004")) << text.toStdString();
    EXPECT_TRUE(text.contains("INV/006 KD 10.000 / fully settled")) << text.toStdString();
}

TEST_F(CashVoucherTest, TheCollectionReceiptListsEachInvoice)
{
    // The collection is given no date here; the receipt takes the time from the clock, which has
    // to stand still for the date line to be predictable.
    Clock::setFixed(QDateTime(QDate(2025, 4, 1), QTime(8, 3)));
    CashMovementVoucher::Collection c;
    c.number = QStringLiteral("RCV/00009");
    c.customer = QStringLiteral("Omar");
    c.method = QStringLiteral("Cash");
    c.cashier = QStringLiteral("Mona");
    c.shift = QStringLiteral("session-3");
    c.totalReceived = 250;
    // With two decimals the limit is 0.005, so the 0.004 that stayed open in dinars is settled
    // here. 0.01 is a whole unit and stays open, however small the invoice. The applied amounts
    // add up to the 250 received.
    c.allocations = {{QStringLiteral("INV/001"), 150, 50},
                     {QStringLiteral("INV/002"), 99.99, 0.004},
                     {QStringLiteral("INV/003"), 0.01, 0.01}};
    ASSERT_TRUE(printing.printCollectionReceipt(c, kBusiness, "en"));
    QString job;
    const QString text = printedText(&job);
    EXPECT_EQ(job, "Collection-RCV/00009");
    const QStringList order{"RECEIPT VOUCHER",
                            "No: RCV/00009",
                            "Date: 2025-04-01 08:03",
                            "Customer: Omar",
                            "Method: Cash",
                            "Cashier: Mona",
                            "Shift: session-3",
                            "Invoice Applied / Remaining",
                            "INV/001 150.00 / 50.00",
                            "INV/002 99.99 / fully settled",
                            "INV/003 0.01 / 0.01",
                            "Total received: 250.00",
                            "Thank you for your payment"};
    expectInOrder(text, order);

    // This adds a second job, so it has to come after the printedText call above, which accepts
    // exactly one.
    ASSERT_TRUE(printing.printCollectionReceipt(c, kBusiness, "ar"));
    const QString arabic = PrintedText::of(bridge.jobs().back().pdf);
    EXPECT_TRUE(arabic.contains(QStringLiteral("مسددة بالكامل"))) << arabic.toStdString();
    EXPECT_TRUE(arabic.contains(QStringLiteral("سند قبض")));
}
