/*
 * Turns a shift's stored data and figures into the ordered blocks of its sales and liquidity
 * reports. Both layouts take the same path: addShiftReportHead starts the list, the layout adds
 * its own sections and addShiftReportFoot ends it, so the order of the pushes is the order of the
 * blocks. Figures come out of JSON through helpers that put an empty text or zero in place of a
 * missing or mistyped value, so partial data still gives a report, whereas an unreadable logo
 * throws. Totals and the cash difference are printed as received, not worked out here.
 */
#include "core/printing/shift_report_receipts.h"

#include "core/common/pos_error.h"
#include "core/l10n/app_localizations.h"
#include "core/printing/image_block.h"
#include "core/printing/product_sales_line_block.h"
#include "core/printing/receipt_numbers.h"
#include "core/printing/rule_block.h"
#include "core/printing/space_block.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>

namespace {

// The reports' fixed texts in their two languages.
struct ShiftReportText {
    // A pointer to the getter rather than its result, because these constants exist before a
    // report's language is known; shiftReportText calls it once the head is at hand.
    QString (AppLocalizations::*text)() const;
};

const ShiftReportText kSalesReport{&AppLocalizations::salesReport};
const ShiftReportText kLiquidityReport{&AppLocalizations::liquidityReport};
const ShiftReportText kUser{&AppLocalizations::shiftReceiptUser};
const ShiftReportText kOpened{&AppLocalizations::shiftReceiptOpened};
const ShiftReportText kClosed{&AppLocalizations::shiftReceiptClosed};
const ShiftReportText kOrdersStatistics{&AppLocalizations::sessionDetailsOrdersStats};
const ShiftReportText kTotalOrders{&AppLocalizations::shiftReceiptTotalOrders};
const ShiftReportText kPaidOrders{&AppLocalizations::shiftReceiptPaidOrders};
const ShiftReportText kTotalAmount{&AppLocalizations::shiftReceiptTotalAmount};
const ShiftReportText kCashAnalysis{&AppLocalizations::shiftReceiptCashAnalysis};
const ShiftReportText kOpening{&AppLocalizations::shiftReceiptOpening};
const ShiftReportText kClosing{&AppLocalizations::shiftReceiptClosing};
const ShiftReportText kDifference{&AppLocalizations::dialogDifference};
const ShiftReportText kProductSales{&AppLocalizations::shiftReceiptProductSales};
const ShiftReportText kProduct{&AppLocalizations::manufacturingProductLabel};
const ShiftReportText kQty{&AppLocalizations::qtyAbbr};
const ShiftReportText kTotal{&AppLocalizations::total};
const ShiftReportText kPaymentBreakdown{&AppLocalizations::shiftReceiptPaymentBreakdown};
const ShiftReportText kCashIn{&AppLocalizations::cashInAction};
const ShiftReportText kCashOut{&AppLocalizations::shiftReceiptCashOutAndExpenses};
const ShiftReportText kTotalLiquidity{&AppLocalizations::shiftReceiptTotalLiquidity};
const ShiftReportText kOnAccount{&AppLocalizations::shiftReceiptOnCustomerAccountsNotCash};

QString shiftReportText(const ShiftReportReceipts::Head& head, const ShiftReportText& text)
{
    // The outer parentheses are needed: a call binds tighter than .*, so the getter has to be
    // joined to its instance before it is called.
    return (AppLocalizations::inArabic(head.arabic).*text.text)();
}

// The text of the first key present with a text, else empty.
QString shiftText(const Json& shift, std::initializer_list<const char*> keys)
{
    if (!shift.is_object()) return {};
    for (const char* key : keys) {
        const auto it = shift.find(key);
        // A key holding null or another type is passed over and the next one gets its turn: with
        // userName null and user_name "Sam" the result is "Sam". An empty string counts as found
        // and ends the search.
        if (it != shift.end() && it->is_string()) return QString::fromStdString(it->get<std::string>());
    }
    return {};
}

// Gives 0 for a map that is no object, an absent key or a value that is not a JSON number, so a
// figure stored as text, such as "12.5", also reads as 0.
double shiftReportNumber(const Json& map, const char* key)
{
    if (!map.is_object()) return 0;
    const auto it = map.find(key);
    return it != map.end() && it->is_number() ? it->get<double>() : 0;
}

// Formats a stored integer directly, without passing through a double: 12 gives "12", and a
// fractional 2.5 gives "2.5". Anything that is not a number gives "0".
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

// Adds the part both reports share. It ends without a divider, so each layout has to push its own
// before its first section.
void addShiftReportHead(ReceiptBlocks& b, const ShiftReportReceipts::Head& head, const ShiftReportText& title,
                        const Json& shift, const ReceiptRows& rows)
{
    const auto t = [&head](const ShiftReportText& text) { return shiftReportText(head, text); };
    const auto& logo = head.companyLogo;
    if (logo && !logo->isEmpty() && QFileInfo(*logo).isFile()) {
        QImageReader reader(*logo);
        const QImage image = reader.read();
        // QImageReader signals failure by a null image, not an exception, so it is turned into one
        // here, with the reader's own reason and before the head has added a block.
        if (image.isNull())
            throw PosError(QStringLiteral("Could not read the company logo %1: %2").arg(*logo, reader.errorString()));
        b.push_back(std::make_shared<ImageBlock>(image, 50));
    }
    b.push_back(rows.text(head.businessName, 14, true));
    b.push_back(shiftReportSpace(10));
    b.push_back(rows.text(t(title), 12, true));
    b.push_back(rows.text(shiftText(shift, {"name"}), 10));
    b.push_back(shiftReportDivider());
    // The camel case key is tried before the snake case one, so a shift serialized either way
    // prints the same.
    b.push_back(rows.buildKvRow(t(kUser), shiftText(shift, {"userName", "user_name"})));
    b.push_back(rows.buildKvRow(t(kOpened), ShiftReportReceipts::dateText(shiftText(shift, {"startAt", "start_at"}))));
    // A missing stop time leaves out the whole row, while the opening row above is printed even
    // when its text is empty.
    const QString stop = shiftText(shift, {"stopAt", "stop_at"});
    if (!stop.isEmpty()) b.push_back(rows.buildKvRow(t(kClosed), ShiftReportReceipts::dateText(stop)));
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

QString ShiftReportReceipts::money(const QString& currencySymbol, double amount, int decimals)
{
    return currencySymbol + QLatin1Char(' ') + ReceiptNumbers::amount(amount, decimals);
}

// A text ending in "Z" is parsed as UTC and then shifted: "2025-03-07T09:05:00Z" gives "2025-03-07
// 12:05" on a machine three hours ahead. Without a zone the text is taken as local and keeps its
// hour. Seconds are dropped either way.
QString ShiftReportReceipts::dateText(const QString& stored)
{
    const QDateTime time = QDateTime::fromString(stored, Qt::ISODateWithMs);
    if (!time.isValid()) return stored;
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString ShiftReportReceipts::salesJobName(const Json& shift)
{
    return QStringLiteral("Sales-") + shiftText(shift, {"name"});
}

QString ShiftReportReceipts::liquidityJobName(const Json& shift)
{
    return QStringLiteral("Liquidity-") + shiftText(shift, {"name"});
}

// The three Money parameters run closing, difference, opening, while the rows print opening,
// closing, difference. They share one type, so the compiler will not notice arguments in the wrong
// order.
ReceiptBlocks ShiftReportReceipts::layOutSales(const Head& head, const std::vector<Json>& productSales,
                                               Money closingCash, Money difference, Money openingCash,
                                               const Json& shift, const Json& statistics, const ReceiptRows& rows)
{
    const auto t = [&head](const ShiftReportText& text) { return shiftReportText(head, text); };
    const auto amount = [&head](double value) { return money(head.currencySymbol, value, head.currencyDecimals); };
    // Cash stays Money until this point and becomes a double just for formatting, so it goes
    // through the same formatter as the JSON figures.
    const auto cash = [&amount](Money value) { return amount(value.toReal()); };
    ReceiptBlocks b;
    addShiftReportHead(b, head, kSalesReport, shift, rows);
    b.push_back(shiftReportDivider());
    b.push_back(shiftReportHeading(rows, t(kOrdersStatistics)));
    b.push_back(shiftReportSpace(4));
    b.push_back(rows.buildKvRow(t(kTotalOrders), shiftReportCount(statistics, "total_orders")));
    b.push_back(rows.buildKvRow(t(kPaidOrders), shiftReportCount(statistics, "paid_orders")));
    b.push_back(rows.buildTotalRow(t(kTotalAmount), amount(shiftReportNumber(statistics, "total_amount")), 10, true));
    b.push_back(shiftReportDivider());
    b.push_back(shiftReportHeading(rows, t(kCashAnalysis)));
    b.push_back(shiftReportSpace(4));
    b.push_back(rows.buildTotalRow(t(kOpening), cash(openingCash), 10));
    b.push_back(rows.buildTotalRow(t(kClosing), cash(closingCash), 10));
    b.push_back(rows.buildTotalRow(t(kDifference), cash(difference), 10, true));
    // Without products the whole section goes, so no column titles stand over an empty list.
    if (!productSales.empty()) {
        b.push_back(shiftReportDivider());
        b.push_back(shiftReportHeading(rows, t(kProductSales)));
        b.push_back(shiftReportSpace(4));
        // The heading takes the rows' columns, so "Qty" and "Total" stand over their figures.
        constexpr double kProductSalesGap = 10;
        constexpr double kProductSalesTotalWidth = 40;
        b.push_back(std::make_shared<ProductSalesLineBlock>(
            ReceiptRows::processText(t(kProduct)), ReceiptRows::processText(t(kQty)),
            ReceiptRows::processText(t(kTotal)), rows.font(8, true), kProductSalesGap, kProductSalesTotalWidth));
        // Totals here go without the currency symbol, unlike the amounts above. An entry lacking
        // its fields still takes a line, with an empty name and zero figures.
        for (const Json& product : productSales) {
            b.push_back(std::make_shared<ProductSalesLineBlock>(
                ReceiptRows::processText(shiftText(product, {"product_name"})),
                ReceiptNumbers::quantity(shiftReportNumber(product, "quantity")),
                ReceiptNumbers::amount(shiftReportNumber(product, "total"), head.currencyDecimals), rows.font(8),
                kProductSalesGap, kProductSalesTotalWidth));
        }
    }
    addShiftReportFoot(b, head, rows);
    return b;
}

// The total comes from "total_liquidity" and is not added up from the rows above it, so a change
// to those rows leaves it as it was.
ReceiptBlocks ShiftReportReceipts::layOutLiquidity(const Head& head, const Json& liquidity, const Json& shift,
                                                   const ReceiptRows& rows)
{
    const auto t = [&head](const ShiftReportText& text) { return shiftReportText(head, text); };
    const auto amount = [&head](double value) { return money(head.currencySymbol, value, head.currencyDecimals); };
    // Makes one row per entry of the object under the key, for both "payments" and "on_account". A
    // key that is absent or holds no object gives an empty list, and a sum that is not a number
    // prints as 0.
    const auto methodRows = [&](const char* key) {
        ReceiptBlocks out;
        // Has a name because methods is a reference and needs something that lives through the
        // loop; with a const lvalue on both sides of the choice, the stored map is bound without a
        // copy.
        const Json empty = Json::object();
        const auto it = liquidity.is_object() ? liquidity.find(key) : liquidity.end();
        const Json& methods = it != liquidity.end() && it->is_object() ? *it : empty;
        for (const auto& [method, sum] : methods.items()) {
            out.push_back(rows.buildTotalRow(QString::fromStdString(method),
                                             amount(sum.is_number() ? sum.get<double>() : 0), 10));
        }
        return out;
    };
    ReceiptBlocks b;
    addShiftReportHead(b, head, kLiquidityReport, shift, rows);
    b.push_back(shiftReportDivider());
    b.push_back(shiftReportHeading(rows, t(kPaymentBreakdown)));
    b.push_back(shiftReportSpace(4));
    for (auto& row : methodRows("payments")) b.push_back(std::move(row));
    b.push_back(rows.buildTotalRow(t(kCashIn), amount(shiftReportNumber(liquidity, "cash_in")), 10));
    // The sign is flipped, so a stored 30 is formatted as -30 and reads as money leaving.
    b.push_back(rows.buildTotalRow(t(kCashOut), amount(-shiftReportNumber(liquidity, "cash_out")), 10));
    b.push_back(shiftReportDivider());
    b.push_back(
        rows.buildTotalRow(t(kTotalLiquidity), amount(shiftReportNumber(liquidity, "total_liquidity")), 12, true));
    // Built ahead of its heading, because whether it is empty decides if the space and the heading
    // are printed at all.
    ReceiptBlocks onAccount = methodRows("on_account");
    if (!onAccount.empty()) {
        b.push_back(shiftReportSpace(6));
        b.push_back(shiftReportHeading(rows, t(kOnAccount)));
        for (auto& row : onAccount) b.push_back(std::move(row));
    }
    addShiftReportFoot(b, head, rows);
    return b;
}
