/*
 * Builds the two shift reports, sales and liquidity, as lists of blocks on A4 pages. Both start
 * with shiftReportHead, which checks the shift and lays out the company, title and shift box, and
 * then add their own tables, written in English column order. For Arabic, shiftRow turns the cells
 * and shiftShares the widths, so a table with unequal widths needs both. The footer is added as
 * the last blocks of the content. Nothing is kept between calls, and a value of the wrong kind
 * throws before a document is returned.
 */
#include "core/documents/shift_report_documents.h"

#include "core/common/json_fields.h"
#include "core/common/money.h"
#include "core/common/pos_error.h"
#include "core/l10n/app_localizations.h"
#include "core/printing/box_block.h"
#include "core/printing/text_block.h"
#include "core/printing/total_row_block.h"

#include <algorithm>
#include <cmath>

namespace {

// The colours of the cash difference: green for exactly zero, red for anything else, whether cash
// is over or short.
const QColor kShiftGreen{0x2E, 0x7D, 0x32};
const QColor kShiftRed{0xC6, 0x28, 0x28};

// The labels of one report in its language.
struct ShiftReportWords {
    bool arabic;
    QString operator()(QString (AppLocalizations::*text)() const) const
    {
        // Lets a report write words(&AppLocalizations::total) and get the label in its own
        // language, already processed for display. Text from the data does not come this way and
        // needs its own processText.
        return DocumentFrame::processText((AppLocalizations::inArabic(arabic).*text)());
    }
};

// A count as it comes: a whole number, or the text of whatever else is there.
QString shiftCount(const Json& statistics, const char* key)
{
    const Json& value = JsonFields::valueOf(statistics, key);
    // Rounds to the nearest whole number, halves away from zero: 12.0 shows as 12 and 2.5 as 3. A
    // missing count falls through to the next line and shows 0.
    if (value.is_number()) return QString::number(std::llround(value.get<double>()));
    return JsonFields::textOr(statistics, key, QStringLiteral("0"));
}

// The cells of a row, the first English column at the start edge.
std::vector<TableBlock::Cell> shiftRow(bool arabic, std::vector<TableBlock::Cell> cells)
{
    // The vector is the function's own copy, so turning it leaves the caller's cells alone. A
    // label and value pair becomes value and label, which puts the label on the right.
    if (arabic) std::reverse(cells.begin(), cells.end());
    return cells;
}

// The partner of shiftRow for the column widths: 2, 1 becomes 1, 2, so the wide column stays with
// the label. Turning one without the other would squeeze the labels into the narrow column.
std::vector<double> shiftShares(bool arabic, std::vector<double> shares)
{
    if (arabic) std::reverse(shares.begin(), shares.end());
    return shares;
}

// The company header, the title row and the shift box, with their gaps.
ReceiptBlocks shiftReportHead(const DocumentFrame& frame, const CompanyInfo& company, const ShiftReportWords& words,
                              const QString& title, const Json& shift)
{
    // The shift, its name and its start are checked before the first block is made. Both reports
    // call this first, so a faulty shift is reported ahead of faults in the figures.
    JsonFields::requireObject(shift);
    const QString name = ShiftReportDocuments::nameOf(shift);
    const QString opened = JsonFields::requireText(shift, "start_at");
    ReceiptBlocks blocks = frame.header(company, words.arabic ? Qt::RightToLeft : Qt::LeftToRight);
    blocks.push_back(DocumentFrame::gap(20));
    blocks.push_back(frame.title(title, name));
    blocks.push_back(DocumentFrame::gap(20));

    // The labels are joined already; the values are joined on their own.
    const auto shown = [](const QString& text) { return DocumentFrame::processText(text); };
    ReceiptBlocks box;
    // User and status share one row. A shift without a state shows the status label with nothing
    // after it. The state is put in capitals before it is processed for display.
    box.push_back(std::make_shared<TotalRowBlock>(
        words(&AppLocalizations::shiftDocumentUser) +
            shown(JsonFields::textOr(shift, "user_name", QStringLiteral("N/A"))),
        frame.font(10),
        words(&AppLocalizations::shiftDocumentStatus) + shown(JsonFields::textOr(shift, "state", QString()).toUpper()),
        frame.font(10)));
    // Adds a gap and one labelled date to the box. The direction is that of the report, not one
    // found from the text, so both date lines start at the same edge.
    const auto dateLine = [&](QString (AppLocalizations::*label)() const, const QString& value) {
        const QString text = words(label) + DocumentFrame::formatDate(value);
        box.push_back(DocumentFrame::gap(5));
        box.push_back(std::make_shared<TextBlock>(text, frame.font(10), Qt::AlignLeading,
                                                  words.arabic ? Qt::RightToLeft : Qt::LeftToRight));
    };
    dateLine(&AppLocalizations::shiftDocumentOpened, opened);
    // A shift that has not been closed has no stop_at, and the box then ends with the opening
    // date.
    if (!JsonFields::isMissing(shift, "stop_at"))
        dateLine(&AppLocalizations::shiftDocumentClosed, JsonFields::textOr(shift, "stop_at", QString()));
    blocks.push_back(std::make_shared<BoxBlock>(box, DocumentFrame::infoBox()));
    return blocks;
}

ReceiptBlockPtr shiftHeading(const DocumentFrame& frame, const QString& text)
{
    return std::make_shared<TextBlock>(text, frame.font(16, true), Qt::AlignLeading);
}

}  // namespace

// Also used by PdfService for the file name and the PDF's title, so the report and its file carry
// the same name.
QString ShiftReportDocuments::nameOf(const Json& shift)
{
    if (JsonFields::isMissing(shift, "name")) throw PosError(QStringLiteral("The shift has no name"));
    // The empty fallback does not stand in for a missing name, since the check above has already
    // thrown for that.
    return JsonFields::textOr(shift, "name", QString());
}

// Four parts follow one another: the head, the order statistics, the products sold and the cash.
// The three cash figures are printed as the caller gives them; nothing here checks that opening,
// difference and closing add up.
ReceiptDocument ShiftReportDocuments::sales(const DocumentFrame& frame, const CompanyInfo& company,
                                            const QString& language, const std::vector<Json>& products,
                                            const Json& shift, const Json& statistics, Money closingBalance,
                                            Money difference, Money openingBalance)
{
    const bool arabic = language == QLatin1String("ar");
    const ShiftReportWords words{arabic};
    ReceiptBlocks blocks =
        shiftReportHead(frame, company, words, words(&AppLocalizations::shiftDocumentSessionSalesReport), shift);
    // Checked only after the head is built, so a shift without a name is reported before wrong
    // statistics are.
    JsonFields::requireObject(statistics);
    const Qt::Alignment start = DocumentFrame::fixed(arabic ? Qt::AlignRight : Qt::AlignLeft);
    // Figures stay on the right in both languages, whereas the start side moves. In Arabic, labels
    // and figures are therefore both set to the right, each within its own column.
    const Qt::Alignment right = DocumentFrame::fixed(Qt::AlignRight);

    // Two columns, label and value, no header row.
    const auto twoColumns = [&](std::vector<TableBlock::Row> rows) {
        // Turns the widths itself, so callers turn only the cells, through shiftRow. Passing
        // widths that were already turned would undo the change.
        return DocumentFrame::table(shiftShares(arabic, {2, 1}), std::move(rows));
    };
    const Qt::Alignment labelSide = arabic ? right : start;
    blocks.push_back(DocumentFrame::gap(20));
    blocks.push_back(shiftHeading(frame, words(&AppLocalizations::sessionDetailsOrdersStats)));
    blocks.push_back(DocumentFrame::gap(10));
    std::vector<TableBlock::Row> stats;
    // The last flag makes both cells bold and the row grey, to set the collected amount apart from
    // the counts. It does not end the table, so the row has to be added last by the caller.
    const auto statRow = [&](const QString& label, const QString& value, bool last) {
        stats.push_back({shiftRow(arabic, {frame.cell(label, labelSide, last), frame.cell(value, right, last)}),
                         last ? std::optional<QColor>(DocumentFrame::kLightGrey) : std::nullopt});
    };
    statRow(words(&AppLocalizations::sessionDetailsTotalOrders), shiftCount(statistics, "total_orders"), false);
    statRow(words(&AppLocalizations::sessionDetailsPaidOrders), shiftCount(statistics, "paid_orders"), false);
    statRow(words(&AppLocalizations::sessionDetailsDraftOrders), shiftCount(statistics, "draft_orders"), false);
    statRow(words(&AppLocalizations::shiftDocumentTotalAmountCollected),
            DocumentFrame::money(JsonFields::realOr(statistics, "total_amount", 0)), true);
    blocks.push_back(twoColumns(std::move(stats)));

    // The product rows, each a block of its own.
    blocks.push_back(DocumentFrame::gap(20));
    blocks.push_back(shiftHeading(frame, words(&AppLocalizations::shiftDocumentProductSalesDetails)));
    blocks.push_back(DocumentFrame::gap(10));
    // The quantity is centred in Arabic and set to the right in English. The heading, product and
    // empty rows all use this side, which keeps the column in line.
    const Qt::Alignment qtySide = arabic ? DocumentFrame::fixed(Qt::AlignHCenter) : right;
    std::vector<TableBlock::Row> productRows;
    productRows.push_back({shiftRow(arabic, {frame.cell(words(&AppLocalizations::productName), start, true),
                                             frame.cell(words(&AppLocalizations::qtyAbbr), qtySide, true),
                                             frame.cell(words(&AppLocalizations::total), right, true)}),
                           DocumentFrame::kLightGrey});
    for (const Json& product : products) {
        JsonFields::requireObject(product);
        // A product without a name is listed as "Unknown", and missing figures count as 0.
        // Quantities have two decimals, so 3 shows as 3.00.
        productRows.push_back(
            {shiftRow(arabic, {frame.cell(DocumentFrame::processText(
                                              JsonFields::textOr(product, "product_name", QStringLiteral("Unknown"))),
                                          start),
                               frame.cell(QString::number(JsonFields::realOr(product, "quantity", 0), 'f', 2), qtySide),
                               frame.cell(DocumentFrame::money(JsonFields::realOr(product, "total", 0)), right)}),
             Qt::white});
    }
    // A shift without sales gets one row saying so. It still has three cells, two of them empty,
    // to match the three columns of the heading.
    if (products.empty()) {
        productRows.push_back({shiftRow(arabic, {frame.cell(words(&AppLocalizations::shiftDocumentNoProductSales),
                                                            DocumentFrame::fixed(Qt::AlignHCenter)),
                                                 frame.cell(QString(), qtySide), frame.cell(QString(), right)}),
                               Qt::white});
    }
    // The three widths are equal, so they need no turning for Arabic, unlike those of the other
    // tables. If they are made to differ, they have to go through shiftShares.
    for (auto& row : DocumentFrame::flowingTable({1, 1, 1}, std::move(productRows))) blocks.push_back(std::move(row));

    // The cash.
    blocks.push_back(DocumentFrame::gap(20));
    blocks.push_back(shiftHeading(frame, words(&AppLocalizations::shiftDocumentCashRegisterAnalysis)));
    blocks.push_back(DocumentFrame::gap(10));
    TableBlock::Cell differenceCell = frame.cell(DocumentFrame::money(difference.toReal()), right);
    // The test is made on Money, in the branch's units, not on a double that could carry a tiny
    // remainder and turn a balanced drawer red. The colour must be set before the cell is copied
    // into its row below.
    differenceCell.color = difference.isZero() ? kShiftGreen : kShiftRed;
    std::vector<TableBlock::Row> cash;
    cash.push_back({shiftRow(arabic, {frame.cell(words(&AppLocalizations::shiftDocumentOpeningBalance), labelSide),
                                      frame.cell(DocumentFrame::money(openingBalance.toReal()), right)}),
                    std::nullopt});
    cash.push_back(
        {shiftRow(arabic, {frame.cell(words(&AppLocalizations::sessionDetailsDifference), labelSide), differenceCell}),
         std::nullopt});
    cash.push_back({shiftRow(arabic, {frame.cell(words(&AppLocalizations::shiftDocumentClosingBalance), labelSide),
                                      frame.cell(DocumentFrame::money(closingBalance.toReal()), right)}),
                    std::nullopt});
    blocks.push_back(twoColumns(std::move(cash)));

    // The footer follows the content.
    blocks.push_back(DocumentFrame::gap(20));
    // The footer goes in as ordinary blocks, so addPages below is called without one. Passing it
    // there as well would print it twice.
    for (auto& block : frame.footer()) blocks.push_back(std::move(block));

    ReceiptDocument document;
    document.addPages(DocumentFrame::page(), std::move(blocks), arabic ? Qt::RightToLeft : Qt::LeftToRight);
    return document;
}

// Shows the payments by method with the cash movements in one table, then the total, then what is
// on customer accounts if there is any. The total is taken from the data and is not added up from
// the rows.
ReceiptDocument ShiftReportDocuments::liquidity(const DocumentFrame& frame, const CompanyInfo& company,
                                                const QString& language, const Json& liquidity, const Json& shift)
{
    const bool arabic = language == QLatin1String("ar");
    const ShiftReportWords words{arabic};
    ReceiptBlocks blocks =
        shiftReportHead(frame, company, words, words(&AppLocalizations::shiftDocumentSessionLiquidityReport), shift);
    const Qt::Alignment start = DocumentFrame::fixed(arabic ? Qt::AlignRight : Qt::AlignLeft);
    const Qt::Alignment right = DocumentFrame::fixed(Qt::AlignRight);
    // Null is let through and treated as a shift without figures; a list, text or number is
    // refused.
    if (!liquidity.is_null() && !liquidity.is_object())
        throw PosError(QStringLiteral("The liquidity of the shift is not a map"));
    // Gives a copy of the map under the key, or an empty map when the value is null, so callers
    // can loop without a check. Any other kind of value throws.
    const auto methodsOf = [&liquidity](const char* key) {
        const Json& methods = JsonFields::valueOf(liquidity, key);
        if (!methods.is_null() && !methods.is_object())
            throw PosError(QStringLiteral("The payment breakdown is not a map of methods"));
        return methods.is_object() ? methods : Json::object();
    };
    // Appends one row per method to the given table, in the order the map yields them. It serves
    // both the payments and the customer accounts.
    const auto methodRows = [&](std::vector<TableBlock::Row>& rows, const Json& methods) {
        for (const auto& [method, amount] : methods.items()) {
            // Stricter than the other figures: a null amount does not count as 0 here but stops
            // the report, so a method is not shown with an amount nobody gave.
            if (!amount.is_number()) throw PosError(QStringLiteral("The amount of a payment method is not a number"));
            rows.push_back(
                {shiftRow(arabic, {frame.cell(DocumentFrame::processText(QString::fromStdString(method)), start),
                                   frame.cell(DocumentFrame::money(amount.get<double>()), right)}),
                 std::nullopt});
        }
    };

    blocks.push_back(DocumentFrame::gap(20));
    blocks.push_back(shiftHeading(frame, words(&AppLocalizations::shiftDocumentPaymentBreakdown)));
    blocks.push_back(DocumentFrame::gap(10));
    std::vector<TableBlock::Row> rows;
    rows.push_back({shiftRow(arabic, {frame.cell(words(&AppLocalizations::paymentMethod), start, true),
                                      frame.cell(words(&AppLocalizations::amount), right, true)}),
                    DocumentFrame::kLightGrey});
    methodRows(rows, methodsOf("payments"));
    // Adds a cash movement beneath the payment methods, in the same table and columns. It must run
    // before the rows are moved into the table below.
    const auto movementRow = [&](const QString& label, double amount) {
        rows.push_back({shiftRow(arabic, {frame.cell(label, start), frame.cell(DocumentFrame::money(amount), right)}),
                        std::nullopt});
    };
    movementRow(words(&AppLocalizations::cashInAction), JsonFields::realOr(liquidity, "cash_in", 0));
    // Cash out comes as a positive figure and is negated for display: a cash_out of 50 is shown as
    // -50, so that the column reads as what was added and taken away.
    movementRow(words(&AppLocalizations::shiftDocumentCashOutAndExpenses),
                -JsonFields::realOr(liquidity, "cash_out", 0));
    for (auto& row : DocumentFrame::flowingTable(shiftShares(arabic, {2, 1}), std::move(rows)))
        blocks.push_back(std::move(row));

    // The total: its label at the start edge, the amount after it.
    blocks.push_back(DocumentFrame::gap(20));
    const QString total = words(&AppLocalizations::shiftDocumentTotalLiquidity) +
                          DocumentFrame::money(JsonFields::realOr(liquidity, "total_liquidity", 0));
    // The label and the amount are one text, so the direction has to be set by the report's
    // language for the label to come first in Arabic too.
    blocks.push_back(std::make_shared<TextBlock>(total, frame.font(14, true), Qt::AlignLeading,
                                                 arabic ? Qt::RightToLeft : Qt::LeftToRight));

    // What customers owe stays out of the total, shown apart.
    const Json onAccount = methodsOf("on_account");
    // With nothing on account, the gap and the heading row are left out as well.
    if (!onAccount.empty()) {
        blocks.push_back(DocumentFrame::gap(10));
        std::vector<TableBlock::Row> owed;
        owed.push_back({shiftRow(arabic, {frame.cell(words(&AppLocalizations::shiftDocumentOnCustomerAccountsNotCash),
                                                     start, true),
                                          frame.cell(words(&AppLocalizations::amount), right, true)}),
                        DocumentFrame::kLightGrey});
        methodRows(owed, onAccount);
        // This table goes in as a single block, whereas the payments above are split into one
        // block for each row.
        blocks.push_back(DocumentFrame::table(shiftShares(arabic, {2, 1}), std::move(owed)));
    }
    blocks.push_back(DocumentFrame::gap(20));
    for (auto& block : frame.footer()) blocks.push_back(std::move(block));

    // The methods flow over pages, a row at a time, as every document's lines do.
    ReceiptDocument document;
    // No footer is passed, as its blocks already stand at the end of the content.
    document.addPages(DocumentFrame::page(), std::move(blocks), arabic ? Qt::RightToLeft : Qt::LeftToRight);
    return document;
}
