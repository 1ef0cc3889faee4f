#include "core/printing/pdf_pages.h"
#include "core/printing/printing_fixture.h"
#include "core/printing/receipt_document.h"
#include "core/printing/shift_report_receipts.h"
#include "support/fake_network_printer.h"
#include "support/log_capture.h"
#include "support/printed_text.h"

using namespace std::chrono_literals;

namespace {

// A closed shift that opened with 100, took 250 in cash, had 20 in and 30
// out, and was counted at 335: the drawer should hold 340.
Json closedShiftMap()
{
    return Json{{"id", 4},
                {"name", "2025-03-07 09:05 - Mona"},
                {"user_name", "Mona"},
                {"start_at", "2025-03-07T09:05:12.000"},
                {"stop_at", "2025-03-07T17:40:03.000"},
                {"state", "closed"},
                {"cash_register_balance_start", 100.0},
                {"cash_register_balance_end", 335.0}};
}

Json statisticsOf(int orders, int paid, double amount)
{
    return Json{{"total_orders", orders}, {"paid_orders", paid}, {"total_amount", amount}};
}

void expectShiftReportOrder(const QString& text, const QStringList& pieces)
{
    qsizetype at = 0;
    for (const QString& piece : pieces) {
        const qsizetype found = text.indexOf(piece, at);
        ASSERT_GE(found, 0) << piece.toStdString() << " in " << text.toStdString();
        at = found + piece.size();
    }
}

class ShiftReportReceiptTest : public PrintingFixture {
protected:
    void SetUp() override
    {
        bridge.printers = {SystemPrinter{QStringLiteral("front"), QStringLiteral("Front"), true}};
        putSettings(Json{{"enabled", true}, {"paper_width", 80}, {"copies", 1}});
        settings.setBusinessName(QStringLiteral("Vaxel Cafe"));
        settings.setReceiptFooter(QStringLiteral("See you soon"));
    }

    QString salesText(const std::vector<Json>& products, const Json& shift, const Json& statistics)
    {
        const ReceiptDocument document = printing.generateSessionSalesReportReceipt(
            QStringLiteral("Vaxel Cafe"), std::nullopt, QStringLiteral("SAR"), products, QStringLiteral("See you soon"),
            340, -5, 100, shift, statistics);
        return PrintedText::of(document.toPdf());
    }
};

TEST_F(ShiftReportReceiptTest, TheSalesReportCarriesTheCashAnalysisOfTheWorkedExample)
{
    const std::vector<Json> products{Json{{"product_name", "Latte"}, {"quantity", 3.0}, {"total", 45.0}},
                                     Json{{"product_name", "Tea"}, {"quantity", 2.5}, {"total", 12.25}}};
    const QString text = salesText(products, closedShiftMap(), statisticsOf(5, 4, 270.5));
    expectShiftReportOrder(text, {"Vaxel Cafe",
                                  "Sales Report",
                                  "2025-03-07 09:05 - Mona",
                                  "User: Mona",
                                  "Opened: 2025-03-07T09:05",
                                  "Closed: 2025-03-07T17:40",
                                  "Orders Statistics",
                                  "Total Orders: 5",
                                  "Paid Orders: 4",
                                  "Total Amount:",
                                  "SAR 270.50",
                                  "Cash Analysis",
                                  "Opening:",
                                  "SAR 100.00",
                                  "Closing:",
                                  "SAR 340.00",
                                  "SAR -5.00",
                                  "Product Sales",
                                  "Product",
                                  "Qty",
                                  "Total",
                                  "Latte",
                                  "3.0",
                                  "45.0",
                                  "Tea",
                                  "2.5",
                                  "12.3",
                                  "See you soon"});
}

TEST_F(ShiftReportReceiptTest, WithoutSalesOrAStopTheReportLeavesThoseLinesOut)
{
    Json open = closedShiftMap();
    open["stop_at"] = nullptr;
    const QString text = salesText({}, open, statisticsOf(0, 0, 0));
    EXPECT_FALSE(text.contains("Closed:")) << text.toStdString();
    EXPECT_FALSE(text.contains("Product Sales")) << text.toStdString();
    EXPECT_TRUE(text.contains("SAR 0.00")) << text.toStdString();
}

TEST_F(ShiftReportReceiptTest, TheLiquidityReportListsEachMethodAsStoredAndTheSum)
{
    const Json breakdown{{"Cash", 200.0}, {"cash", 50.0}, {"Card", 75.5}};
    ASSERT_TRUE(printing.printSessionLiquidityReport(breakdown, closedShiftMap(), 325.5));
    const auto jobs = bridge.jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].name, "Liquidity-2025-03-07 09:05 - Mona");
    expectShiftReportOrder(PrintedText::of(jobs[0].pdf),
                           {"Liquidity Report", "Payment Breakdown", "Cash", "200.00", "cash", "50.00", "Card", "75.50",
                            "Total Liquidity", "325.50"});
}

TEST_F(ShiftReportReceiptTest, TheSalesReportReachesTheNetworkPrinterAsOneRasterJob)
{
    FakeNetworkPrinter printer;
    printer.start();
    const int id = networkPrinters.createPrinter(printerAt(QStringLiteral("Front"), printer.port()));
    putSettings(Json{{"enabled", true},
                     {"paper_width", 80},
                     {"copies", 1},
                     {"use_network_printer", true},
                     {"network_printer_id", id}});
    ASSERT_TRUE(printing.printSessionSalesReport({}, closedShiftMap(), statisticsOf(1, 1, 10), 340, -5, 100));
    ASSERT_TRUE(printer.waitForEnded(1, 5s));
    const auto connections = printer.connections();
    ASSERT_EQ(connections.size(), 1u);
    EXPECT_TRUE(connections[0].bytes.startsWith(QByteArray::fromHex("1b40")));
    EXPECT_TRUE(bridge.jobs().empty());
}

TEST_F(ShiftReportReceiptTest, AReportIsNotPrintedWhileReceiptPrintingIsOff)
{
    putSettings(Json{{"enabled", false}});
    LogCapture log;
    EXPECT_FALSE(printing.printSessionSalesReport({}, closedShiftMap(), statisticsOf(0, 0, 0), 0, 0, 0));
    EXPECT_FALSE(printing.printSessionLiquidityReport(Json::object(), closedShiftMap(), 0));
    EXPECT_TRUE(bridge.jobs().empty());
    EXPECT_FALSE(log.contains("Error printing"));
}

TEST_F(ShiftReportReceiptTest, RightToLeftPutsProductTotalsAtTheLeftEdge)
{
    settings.setReceiptRtl(true);
    const std::vector<Json> products{Json{{"product_name", "Latte"}, {"quantity", 3.0}, {"total", 45.0}}};
    const ReceiptDocument document = printing.generateSessionSalesReportReceipt(
        QStringLiteral("Vaxel Cafe"), std::nullopt, QStringLiteral("SAR"), products, QStringLiteral("Bye"), 0, 0, 0,
        closedShiftMap(), statisticsOf(1, 1, 45));
    const auto words = PrintedText::words(document.toPdf());
    const QRectF total = PrintedText::boxOf(words, QStringLiteral("45.0"));
    const QRectF name = PrintedText::boxOf(words, QStringLiteral("Latte"));
    ASSERT_FALSE(total.isEmpty());
    ASSERT_FALSE(name.isEmpty());
    EXPECT_LT(total.right(), name.left());
}

}  // namespace

namespace {

// Pictures of both reports, left to right and right to left, written when
// VAXEL_SCREENSHOTS names a folder; the amounts read left to right in both.
TEST_F(ShiftReportReceiptTest, BothReportsInBothDirections)
{
    const std::vector<Json> products{Json{{"product_name", "Latte"}, {"quantity", 3.0}, {"total", 45.0}},
                                     Json{{"product_name", "قهوة عربية"}, {"quantity", 2.5}, {"total", 1212.25}}};
    for (const bool rtl : {false, true}) {
        settings.setReceiptRtl(rtl);
        const QString side = rtl ? QStringLiteral("_rtl") : QStringLiteral("_ltr");
        const QByteArray sales =
            printing
                .generateSessionSalesReportReceipt(QStringLiteral("Vaxel Cafe"), std::nullopt, QStringLiteral("SAR"),
                                                   products, QStringLiteral("See you soon"), 340, -5, 100,
                                                   closedShiftMap(), statisticsOf(5, 4, 1257.25))
                .toPdf();
        PrintedText::savePicture(PdfPages(sales).render(0), QStringLiteral("shift_sales_report") + side);
        const QString salesText = PrintedText::of(sales);
        for (const char* amount : {"340.00", "-5.00", "100.00"})
            EXPECT_TRUE(salesText.contains(QString::fromLatin1(amount))) << amount << " in " << salesText.toStdString();

        const QByteArray liquidity =
            printing
                .generateSessionLiquidityReportReceipt(QStringLiteral("Vaxel Cafe"), std::nullopt,
                                                       QStringLiteral("SAR"), Json{{"Cash", 200.0}, {"بطاقة", 75.5}},
                                                       QStringLiteral("See you soon"), 275.5, closedShiftMap())
                .toPdf();
        PrintedText::savePicture(PdfPages(liquidity).render(0), QStringLiteral("shift_liquidity_report") + side);
        EXPECT_TRUE(PrintedText::of(liquidity).contains("275.50"));
    }
}

}  // namespace
