#include "core/printing/shift_report_receipts.h"

#include "core/common/pos_error.h"
#include "core/printing/image_block.h"
#include "core/printing/product_sales_line_block.h"
#include "core/printing/rule_block.h"
#include "core/printing/space_block.h"

#include <QFileInfo>
#include <QImageReader>

namespace {

// The text of the first key present with a text, else empty.
QString shiftText(const Json& shift, std::initializer_list<const char*> keys)
{
    if (!shift.is_object()) return {};
    for (const char* key : keys) {
        const auto it = shift.find(key);
        if (it != shift.end() && it->is_string()) return QString::fromStdString(it->get<std::string>());
    }
    return {};
}

double shiftReportNumber(const Json& map, const char* key)
{
    if (!map.is_object()) return 0;
    const auto it = map.find(key);
    return it != map.end() && it->is_number() ? it->get<double>() : 0;
}

QString shiftReportCount(const Json& map, const char* key)
{
    if (!map.is_object()) return QStringLiteral("0");
    const auto it = map.find(key);
    if (it == map.end() || !it->is_number()) return QStringLiteral("0");
    if (it->is_number_integer()) return QString::number(it->get<long long>());
    return QString::number(it->get<double>());
}

ReceiptBlockPtr shiftReportDivider() { return std::make_shared<RuleBlock>(0.5, 16); }
ReceiptBlockPtr shiftReportSpace(double height) { return std::make_shared<SpaceBlock>(height); }

void addShiftReportHead(ReceiptBlocks& b, const ShiftReportReceipts::Head& head, const QString& title,
                        const Json& shift, const ReceiptRows& rows)
{
    const auto& logo = head.companyLogo;
    if (logo && !logo->isEmpty() && QFileInfo(*logo).isFile()) {
        QImageReader reader(*logo);
        const QImage image = reader.read();
        if (image.isNull())
            throw PosError(QStringLiteral("Could not read the company logo %1: %2").arg(*logo, reader.errorString()));
        b.push_back(std::make_shared<ImageBlock>(image, 50));
    }
    b.push_back(rows.text(head.businessName, 14, true));
    b.push_back(shiftReportSpace(10));
    b.push_back(rows.text(title, 12, true));
    b.push_back(rows.text(shiftText(shift, {"name"}), 10));
    b.push_back(shiftReportDivider());
    b.push_back(rows.buildKvRow(QStringLiteral("User:"), shiftText(shift, {"userName", "user_name"})));
    b.push_back(rows.buildKvRow(QStringLiteral("Opened:"), shiftText(shift, {"startAt", "start_at"}).left(16)));
    const QString stop = shiftText(shift, {"stopAt", "stop_at"});
    if (!stop.isEmpty()) b.push_back(rows.buildKvRow(QStringLiteral("Closed:"), stop.left(16)));
}

void addShiftReportFoot(ReceiptBlocks& b, const ShiftReportReceipts::Head& head, const ReceiptRows& rows)
{
    b.push_back(shiftReportSpace(10));
    b.push_back(rows.text(head.footer, 10));
}

ReceiptBlockPtr shiftReportHeading(const ReceiptRows& rows, const QString& text)
{
    return rows.text(text, 10, true, Qt::AlignLeading);
}

}  // namespace

QString ShiftReportReceipts::money(const QString& currencySymbol, double amount)
{
    return currencySymbol + QLatin1Char(' ') + QString::number(amount, 'f', 2);
}

QString ShiftReportReceipts::salesJobName(const Json& shift)
{
    return QStringLiteral("Sales-") + shiftText(shift, {"name"});
}

QString ShiftReportReceipts::liquidityJobName(const Json& shift)
{
    return QStringLiteral("Liquidity-") + shiftText(shift, {"name"});
}

ReceiptBlocks ShiftReportReceipts::layOutSales(const Head& head, const std::vector<Json>& productSales,
                                               double closingCash, double difference, double openingCash,
                                               const Json& shift, const Json& statistics, const ReceiptRows& rows)
{
    ReceiptBlocks b;
    addShiftReportHead(b, head, QStringLiteral("Sales Report"), shift, rows);
    b.push_back(shiftReportDivider());
    b.push_back(shiftReportHeading(rows, QStringLiteral("Orders Statistics")));
    b.push_back(shiftReportSpace(4));
    b.push_back(rows.buildKvRow(QStringLiteral("Total Orders:"), shiftReportCount(statistics, "total_orders")));
    b.push_back(rows.buildKvRow(QStringLiteral("Paid Orders:"), shiftReportCount(statistics, "paid_orders")));
    b.push_back(rows.buildTotalRow(QStringLiteral("Total Amount:"),
                                   money(head.currencySymbol, shiftReportNumber(statistics, "total_amount")), 10,
                                   true));
    b.push_back(shiftReportDivider());
    b.push_back(shiftReportHeading(rows, QStringLiteral("Cash Analysis")));
    b.push_back(shiftReportSpace(4));
    b.push_back(rows.buildTotalRow(QStringLiteral("Opening:"), money(head.currencySymbol, openingCash), 10));
    b.push_back(rows.buildTotalRow(QStringLiteral("Closing:"), money(head.currencySymbol, closingCash), 10));
    b.push_back(rows.buildTotalRow(QStringLiteral("Difference:"), money(head.currencySymbol, difference), 10, true));
    if (!productSales.empty()) {
        b.push_back(shiftReportDivider());
        b.push_back(shiftReportHeading(rows, QStringLiteral("Product Sales")));
        b.push_back(shiftReportSpace(4));
        // The heading takes the rows' columns, so "Qty" and "Total" stand over their figures.
        constexpr double kProductSalesGap = 10;
        constexpr double kProductSalesTotalWidth = 40;
        b.push_back(std::make_shared<ProductSalesLineBlock>(QStringLiteral("Product"), QStringLiteral("Qty"),
                                                            QStringLiteral("Total"), rows.font(8, true),
                                                            kProductSalesGap, kProductSalesTotalWidth));
        for (const Json& product : productSales) {
            b.push_back(
                std::make_shared<ProductSalesLineBlock>(ReceiptRows::processText(shiftText(product, {"product_name"})),
                                                        QString::number(shiftReportNumber(product, "quantity"), 'f', 1),
                                                        QString::number(shiftReportNumber(product, "total"), 'f', 1),
                                                        rows.font(8), kProductSalesGap, kProductSalesTotalWidth));
        }
    }
    addShiftReportFoot(b, head, rows);
    return b;
}

ReceiptBlocks ShiftReportReceipts::layOutLiquidity(const Head& head, const Json& paymentBreakdown,
                                                   double totalLiquidity, const Json& shift, const ReceiptRows& rows)
{
    ReceiptBlocks b;
    addShiftReportHead(b, head, QStringLiteral("Liquidity Report"), shift, rows);
    b.push_back(shiftReportDivider());
    b.push_back(shiftReportHeading(rows, QStringLiteral("Payment Breakdown")));
    b.push_back(shiftReportSpace(4));
    if (paymentBreakdown.is_object()) {
        for (const auto& [method, amount] : paymentBreakdown.items()) {
            b.push_back(rows.buildTotalRow(QString::fromStdString(method),
                                           money(head.currencySymbol, amount.is_number() ? amount.get<double>() : 0),
                                           10));
        }
    }
    b.push_back(shiftReportDivider());
    b.push_back(
        rows.buildTotalRow(QStringLiteral("Total Liquidity"), money(head.currencySymbol, totalLiquidity), 12, true));
    addShiftReportFoot(b, head, rows);
    return b;
}
