/*
 * Checks the two reports of a cashier's shift, sales and liquidity, from the figures handed in to
 * the text on the paper. Some tests generate a report and read its PDF; others print it and look
 * at the jobs that reach the system bridge or a fake network printer. The generating calls are
 * given the business name, currency symbol and footer, while the printing calls rely on the
 * settings prepared by the fixture. The worked figures of one closed shift run through the tests,
 * so the sums expected in the text can be followed by hand.
 */
#include "core/printing/pdf_pages.h"
#include "core/printing/printing_fixture.h"
#include "core/printing/receipt_document.h"
#include "core/printing/shift_report_receipts.h"
#include "support/fake_network_printer.h"
#include "support/log_capture.h"
#include "support/printed_text.h"

#include <QTimeZone>

using namespace std::chrono_literals;

namespace {

// A closed shift that opened with 100, took 250 in cash, had 20 in and 30
// out, and was counted at 335: the drawer should hold 340.
Json closedShiftMap()
{
    // The times carry no zone and print as they stand, 09:05 and 17:40. The expected drawer amount
    // and the difference are not part of the map: 100 + 250 + 20 - 30 = 340 and 335 - 340 = -5 are
    // passed to the sales report as separate arguments.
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

// The liquidity of a shift as ShiftFigures gives it.
Json liquidityOf(const Json& payments, double cashIn, double cashOut, const Json& onAccount = Json::object())
{
    // Adds the payments to what the drawer's movements leave. Payments of 200, 50 and 75.5 with 20
    // in and 30 out make 315.5. Amounts on account stay out of the sum and are handed on beside
    // it.
    double total = cashIn - cashOut;
    for (const auto& [method, amount] : payments.items()) total += amount.get<double>();
    return Json{{"payments", payments},
                {"on_account", onAccount},
                {"cash_in", cashIn},
                {"cash_out", cashOut},
                {"total_liquidity", total}};
}

// Succeeds if the pieces occur in this order, whatever stands between them. It returns nothing
// because the fatal assertion requires a void function; a failure ends this helper, while the
// calling test goes on.
void expectShiftReportOrder(const QString& text, const QStringList& pieces)
{
    qsizetype at = 0;
    for (const QString& piece : pieces) {
        const qsizetype found = text.indexOf(piece, at);
        ASSERT_GE(found, 0) << piece.toStdString() << " in " << text.toStdString();
        // The next search starts behind the piece just found, so short pieces such as "3" or
        // "Total" cannot match inside text that has already been used.
        at = found + piece.size();
    }
}

class ShiftReportReceiptTest : public PrintingFixture {
protected:
    void SetUp() override
    {
        // One system printer and printing switched on are what the printing calls need; tests that
        // want the network or no printing write their own settings over these.
        bridge.printers = {SystemPrinter{QStringLiteral("front"), QStringLiteral("Front"), true}};
        putSettings(Json{{"enabled", true}, {"paper_width", 80}, {"copies", 1}});
        settings.setBusinessName(QStringLiteral("Vaxel Cafe"));
        settings.setReceiptFooter(QStringLiteral("See you soon"));
    }

    QString salesText(const std::vector<Json>& products, const Json& shift, const Json& statistics)
    {
        // The three numbers are, in this order, the closing amount worked out for the drawer, the
        // difference and the opening amount. The closing line therefore shows 340 and not the 335
        // that were counted.
        const ReceiptDocument document = printing.generateSessionSalesReportReceipt(
            QStringLiteral("Vaxel Cafe"), std::nullopt, QStringLiteral("SAR"), products, QStringLiteral("See you soon"),
            340, -5, 100, shift, statistics, QStringLiteral("en"));
        return PrintedText::of(document.toPdf());
    }
};

TEST_F(ShiftReportReceiptTest, TheSalesReportCarriesTheCashAnalysisOfTheWorkedExample)
{
    // A quantity of 3.0 prints as 3 and 2.5 keeps its decimal, while totals get two decimals:
    // 12.25 and 45.00.
    const std::vector<Json> products{Json{{"product_name", "Latte"}, {"quantity", 3.0}, {"total", 45.0}},
                                     Json{{"product_name", "Tea"}, {"quantity", 2.5}, {"total", 12.25}}};
    const QString text = salesText(products, closedShiftMap(), statisticsOf(5, 4, 270.5));
    // Some labels and amounts are separate pieces, so the check holds whatever spacing lies
    // between them. The difference is looked for by its amount alone.
    expectShiftReportOrder(text, {"Vaxel Cafe",
                                  "Sales Report",
                                  "2025-03-07 09:05 - Mona",
                                  "User: Mona",
                                  "Opened: 2025-03-07 09:05",
                                  "Closed: 2025-03-07 17:40",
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
                                  "3",
                                  "45.00",
                                  "Tea",
                                  "2.5",
                                  "12.25",
                                  "See you soon"});
}

TEST_F(ShiftReportReceiptTest, WithoutSalesOrAStopTheReportLeavesThoseLinesOut)
{
    Json open = closedShiftMap();
    // A null stop time stands for a shift that is still open. The line is dropped as a whole
    // instead of printing with an empty date.
    open["stop_at"] = nullptr;
    const QString text = salesText({}, open, statisticsOf(0, 0, 0));
    EXPECT_FALSE(text.contains("Closed:")) << text.toStdString();
    EXPECT_FALSE(text.contains("Product Sales")) << text.toStdString();
    // The drawer figures passed by salesText are 340, -5 and 100, so this amount can come from the
    // order total alone: zero orders still print their statistics.
    EXPECT_TRUE(text.contains("SAR 0.00")) << text.toStdString();
}

TEST_F(ShiftReportReceiptTest, TheLiquidityReportListsEachMethodTheDrawersMovementsAndTheCashInHand)
{
    // "Cash" and "cash" are two methods here and must keep separate rows, since the names are not
    // merged by ignoring case. The 30 taken out is passed as a positive number and printed as
    // -30.00.
    const Json liquidity =
        liquidityOf(Json{{"Cash", 200.0}, {"cash", 50.0}, {"Card", 75.5}}, 20, 30, Json{{"Customer Account", 40.0}});
    // No currency is passed to this call. It comes from the settings, which is why the amounts
    // read EGP here and SAR in the reports generated directly.
    ASSERT_TRUE(printing.printSessionLiquidityReport(liquidity, closedShiftMap(), QStringLiteral("en")));
    const auto jobs = bridge.jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].name, "Liquidity-2025-03-07 09:05 - Mona");
    // The customer's account is owed, not cash: shown apart, out of the total.
    expectShiftReportOrder(
        PrintedText::of(jobs[0].pdf),
        {"Liquidity Report", "Payment Breakdown", "Cash EGP 200.00", "cash EGP 50.00", "Card EGP 75.50",
         "Cash In EGP 20.00", "Cash Out and Expenses EGP -30.00", "Total Liquidity EGP 315.50",
         "On Customer Accounts (not cash)", "Customer Account EGP 40.00"});
}

// Each report speaks the language it is asked for, right to left in Arabic,
// with its dates local and its amounts in the currency's decimals.
TEST_F(ShiftReportReceiptTest, BothReportsFollowTheLanguageAndTheCurrency)
{
    // The three decimals come from this setting, while the symbol comes from the argument of the
    // call: the reports show SAR 45.000 and not KWD.
    settings.setServerCurrency(QStringLiteral("KWD"), QStringLiteral("KWD"), QStringLiteral("before"), 3);
    Json shift = closedShiftMap();
    shift["stop_at"] = "2025-03-07T14:40:03.000Z";  // a time stored in UTC reads as local time
    // The expected time is converted with the machine's own zone, so the test holds wherever it
    // runs. In a zone three hours ahead of UTC the report shows 17:40.
    const QString closedAt = QDateTime(QDate(2025, 3, 7), QTime(14, 40, 3), QTimeZone::utc())
                                 .toLocalTime()
                                 .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    const std::vector<Json> products{Json{{"product_name", "Latte"}, {"quantity", 3.0}, {"total", 45.0}}};
    struct Case {
        const char* language;
        QStringList sales;
        QStringList liquidity;
    };
    // The liquidity passed below is 200 in cash with 10 taken out, so the total is 190.000.
    const Case cases[] = {
        {"en",
         {"Sales Report", "Opened: 2025-03-07 09:05", "Closed: " + closedAt, "Total Amount: SAR 270.500",
          "Opening: SAR 100.000", "Latte 3 45.000"},
         {"Liquidity Report", "Cash SAR 200.000", "Total Liquidity SAR 190.000"}},
        {"ar",
         {"تقرير المبيعات", "المستخدم", "تاريخ الفتح", "2025-03-07 09:05", "تاريخ الإغلاق", closedAt,
          "إحصائيات الطلبات", "إجمالي الطلبات", "الرصيد الافتتاحي", "مبيعات المنتجات", "45.000"},
         {"تقرير السيولة", "تفصيل المدفوعات", "إيداع نقدي", "إجمالي السيولة", "190.000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        const bool arabic = QLatin1String(c.language) == QLatin1String("ar");
        const QByteArray sales =
            printing
                .generateSessionSalesReportReceipt(QStringLiteral("Vaxel Cafe"), std::nullopt, QStringLiteral("SAR"),
                                                   products, QStringLiteral("Bye"), 340, -5, 100, shift,
                                                   statisticsOf(5, 4, 270.5), QString::fromLatin1(c.language))
                .toPdf();
        const QByteArray liquidity =
            printing
                .generateSessionLiquidityReportReceipt(QStringLiteral("Vaxel Cafe"), std::nullopt,
                                                       QStringLiteral("SAR"), liquidityOf(Json{{"Cash", 200.0}}, 0, 10),
                                                       QStringLiteral("Bye"), shift, QString::fromLatin1(c.language))
                .toPdf();
        const QString salesText = PrintedText::of(sales);
        const QString liquidityText = PrintedText::of(liquidity);
        for (const QString& piece : c.sales) EXPECT_TRUE(salesText.contains(piece)) << salesText.toStdString();
        for (const QString& piece : c.liquidity)
            EXPECT_TRUE(liquidityText.contains(piece)) << liquidityText.toStdString();
        for (const QString& text : {salesText, liquidityText}) {
            // The English label must be present in the English report and absent from the Arabic
            // one; one comparison covers both.
            EXPECT_EQ(text.contains("Opened"), !arabic) << text.toStdString();
            // A stored time printed without formatting would still have the T between date and
            // time.
            EXPECT_FALSE(text.contains("T09:05")) << text.toStdString();
        }
        // The product's total at the end edge: the left in Arabic.
        const auto words = PrintedText::words(sales);
        const QRectF total = PrintedText::boxOf(words, QStringLiteral("45.000"));
        const QRectF name = PrintedText::boxOf(words, QStringLiteral("Latte"));
        // A word that was not found gives an empty box, and comparing its edges would say nothing
        // about the layout.
        ASSERT_FALSE(total.isEmpty());
        ASSERT_FALSE(name.isEmpty());
        // One comparison for both languages: the total must lie left of the name in Arabic and
        // must not in English.
        EXPECT_EQ(total.right() < name.left(), arabic);
    }
}

TEST_F(ShiftReportReceiptTest, TheSalesReportReachesTheNetworkPrinterAsOneRasterJob)
{
    FakeNetworkPrinter printer;
    printer.start();
    // The port is read after the fake printer has been started, and the id of the new entry then
    // goes into the settings to select it.
    const int id = networkPrinters.createPrinter(printerAt(QStringLiteral("Front"), printer.port()));
    putSettings(Json{{"enabled", true},
                     {"paper_width", 80},
                     {"copies", 1},
                     {"use_network_printer", true},
                     {"network_printer_id", id}});
    ASSERT_TRUE(printing.printSessionSalesReport({}, closedShiftMap(), statisticsOf(1, 1, 10), 340, -5, 100,
                                                 QStringLiteral("en")));
    ASSERT_TRUE(printer.waitForEnded(1, 5s));
    const auto connections = printer.connections();
    ASSERT_EQ(connections.size(), 1u);
    EXPECT_TRUE(connections[0].bytes.startsWith(QByteArray::fromHex("1b40")));
    // The fixture also provides a system printer, so an empty list shows that the network printer
    // was used in its place and not in addition to it.
    EXPECT_TRUE(bridge.jobs().empty());
}

TEST_F(ShiftReportReceiptTest, AReportIsNotPrintedWhileReceiptPrintingIsOff)
{
    // Both calls return false as they would after an error, but printing that is switched off is
    // no error: nothing is sent and nothing is logged as one.
    putSettings(Json{{"enabled", false}});
    LogCapture log;
    EXPECT_FALSE(
        printing.printSessionSalesReport({}, closedShiftMap(), statisticsOf(0, 0, 0), 0, 0, 0, QStringLiteral("en")));
    EXPECT_FALSE(printing.printSessionLiquidityReport(liquidityOf(Json::object(), 0, 0), closedShiftMap(),
                                                      QStringLiteral("en")));
    EXPECT_TRUE(bridge.jobs().empty());
    EXPECT_FALSE(log.contains("Error printing"));
}

TEST_F(ShiftReportReceiptTest, RightToLeftPutsProductTotalsAtTheLeftEdge)
{
    // The language stays English, so the mirrored table below comes from this setting and not from
    // the language as in the test of both languages.
    settings.setReceiptRtl(true);
    const std::vector<Json> products{Json{{"product_name", "Latte"}, {"quantity", 3.0}, {"total", 45.0}}};
    const ReceiptDocument document = printing.generateSessionSalesReportReceipt(
        QStringLiteral("Vaxel Cafe"), std::nullopt, QStringLiteral("SAR"), products, QStringLiteral("Bye"), 0, 0, 0,
        closedShiftMap(), statisticsOf(1, 1, 45), QStringLiteral("en"));
    const auto words = PrintedText::words(document.toPdf());
    const QRectF total = PrintedText::boxOf(words, QStringLiteral("45.00"));
    const QRectF name = PrintedText::boxOf(words, QStringLiteral("Latte"));
    // Without these checks two empty boxes would be compared, and the failure would point to the
    // layout instead of the word that was not found.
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
    // One Latin and one Arabic product name, so both scripts appear in each picture; their totals
    // add up to the 1257.25 given in the statistics.
    const std::vector<Json> products{Json{{"product_name", "Latte"}, {"quantity", 3.0}, {"total", 45.0}},
                                     Json{{"product_name", "قهوة عربية"}, {"quantity", 2.5}, {"total", 1212.25}}};
    for (const bool rtl : {false, true}) {
        // Set on both passes, since the report reads the direction from the settings when it is
        // generated.
        settings.setReceiptRtl(rtl);
        const QString side = rtl ? QStringLiteral("_rtl") : QStringLiteral("_ltr");
        const QByteArray sales =
            printing
                .generateSessionSalesReportReceipt(QStringLiteral("Vaxel Cafe"), std::nullopt, QStringLiteral("SAR"),
                                                   products, QStringLiteral("See you soon"), 340, -5, 100,
                                                   closedShiftMap(), statisticsOf(5, 4, 1257.25), QStringLiteral("en"))
                .toPdf();
        PrintedText::savePicture(PdfPages(sales).render(0), QStringLiteral("shift_sales_report") + side);
        const QString salesText = PrintedText::of(sales);
        // Looks for the figures without the currency symbol. The -5.00 matters most: in a right to
        // left layout a minus sign can end up behind its number, and the string would then not be
        // found.
        for (const char* amount : {"340.00", "-5.00", "100.00"})
            EXPECT_TRUE(salesText.contains(QString::fromLatin1(amount))) << amount << " in " << salesText.toStdString();

        const QByteArray liquidity = printing
                                         .generateSessionLiquidityReportReceipt(
                                             QStringLiteral("Vaxel Cafe"), std::nullopt, QStringLiteral("SAR"),
                                             liquidityOf(Json{{"Cash", 200.0}, {"بطاقة", 75.5}}, 0, 0),
                                             QStringLiteral("See you soon"), closedShiftMap(), QStringLiteral("en"))
                                         .toPdf();
        PrintedText::savePicture(PdfPages(liquidity).render(0), QStringLiteral("shift_liquidity_report") + side);
        // The total for payments of 200 and 75.5 with no cash moved in or out; the second method
        // has an Arabic name, which must not disturb the order of the digits.
        EXPECT_TRUE(PrintedText::of(liquidity).contains("275.50"));
    }
}

}  // namespace
