/*
 * Turns a finished stock count into moves, journal entries and one report, and reads stored
 * reports back. The changed items are first gathered in memory with their checked moves; a single
 * store unit then writes the moves, the entries and last the report, which is why nothing before
 * that unit touches a table. Quantities on hand are recomputed only after the unit has returned,
 * since that step rests on the written moves. Stored reports are read whole, by id, or in pages
 * that walk down the ids.
 */
#include "core/inventory/stock_adjustment_service.h"

#include "core/accounting/account.h"
#include "core/accounting/account_journal.h"
#include "core/accounting/accounting_service.h"
#include "core/accounting/journal_entry.h"
#include "core/accounting/journal_entry_service.h"
#include "core/accounting/posting_rules.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/money.h"
#include "core/common/pos_error.h"
#include "core/common/shared_instance.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"
#include "core/inventory/product_move.h"
#include "core/inventory/product_move_service.h"
#include "core/inventory/stock_count_csv.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

const QString kReportPrefix = QStringLiteral("ADJ/");
// What binary reals add to a decimal difference.
constexpr double kRealSlack = 1e-9;

// A counted item ready to be written: its report line and its checked move.
struct CountedChange {
    // The line goes into the report and supplies the entry's amounts; the move waits here without
    // notes, because the report's number is not known until the unit runs.
    AdjustmentLine line;
    ProductMove move;
};

double countedOnHand(const StockCountLine& item) { return item.onhandQty.value_or(0.0); }
// Falling back to the on hand gives an item nobody counted a difference of 0, so it is left out as
// unchanged instead of being booked down to zero.
double countedQuantity(const StockCountLine& item) { return item.count.value_or(countedOnHand(item)); }

AccountJournal stockJournal()
{
    AccountJournal journal;
    journal.name = QStringLiteral("Stock Move Entry");
    journal.code = QStringLiteral("STK");
    journal.type = QStringLiteral("general");
    journal.active = true;
    return journal;
}

// The label of both lines of a changed line's entry.
QString countEntryLabel(const AdjustmentLine& line)
{
    QString label = QStringLiteral("Stock Adjustment - ") + line.productName;
    if (line.variantName) label += QStringLiteral(" (") + *line.variantName + QLatin1Char(')');
    return label;
}

}  // namespace

StockAdjustmentService& StockAdjustmentService::instance() { return SharedInstance<StockAdjustmentService>::get(); }

StockAdjustmentService::StockAdjustmentService(SimpleDatabaseService& store, ProductMoveService& moves,
                                               AccountingService& accounting, JournalEntryService& entries)
    : store_(store),
      moves_(moves),
      accounting_(accounting),
      entries_(entries)
{}

const std::vector<std::string>& StockAdjustmentService::unitTables()
{
    // The unit in process writes to each of these tables, directly or through the services it
    // hands the unit to. A table that a new step in that unit writes belongs here too.
    static const std::vector<std::string> tables{kTable, ProductMoveService::kTable, JournalEntryService::kTable,
                                                 AccountingService::kAccounts, AccountingService::kJournals};
    return tables;
}

QString StockAdjustmentService::reportNumber(long long number)
{
    // Five is a minimum width, not a limit: 7 gives "ADJ/00007" and 123456 gives "ADJ/123456".
    return kReportPrefix + QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0'));
}

std::vector<StockAdjustmentReport> StockAdjustmentService::getAllReports()
{
    try {
        // The try spans both the read and the decoding, so one record that throws empties the
        // whole answer; page is the reader that leaves out single rows.
        return JsonFields::readEach<StockAdjustmentReport>(store_.readTable(kTable));
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Adjustment reports table not found, returning empty list: ") +
                  PosError::displayOf(e));
        return {};
    }
}

std::optional<StockAdjustmentReport> StockAdjustmentService::getReportById(long long id)
{
    try {
        const std::optional<Json> row = store_.findRecord(kTable, id);
        if (!row) return std::nullopt;
        return StockAdjustmentReport::fromMap(*row);
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Adjustment report %1 cannot be read: ").arg(id) + PosError::displayOf(e));
        return std::nullopt;
    }
}

QString StockAdjustmentService::generateReportNumber()
{
    // Stays 0 when counting fails, so the number shown is then "ADJ/00001".
    long long stored = 0;
    try {
        stored = static_cast<long long>(store_.countRecords(kTable));
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Adjustment reports cannot be counted: ") + PosError::displayOf(e));
    }
    // Only a preview: process takes its own number inside the unit, and a count stored in between
    // moves it on.
    return reportNumber(stored + 1);
}

StockAdjustmentService::Page StockAdjustmentService::page(std::optional<long long> belowId, std::size_t count)
{
    Page page;
    if (count == 0) return page;
    // belowId itself is excluded, so the nextBelowId of one page can be passed straight in for the
    // next without repeating a report.
    long long top = belowId ? *belowId - 1 : store_.largestId(kTable);
    // Windows of ids, widened while they come back short (ids left out).
    long long window = static_cast<long long>(count);
    // With count 30 and a top id of 100 the first window is 71 to 100. If it yields only 25
    // reports, the next one is twice as wide, 11 to 70, so large gaps in the ids cost few reads.
    // The loop ends when the page is full or the ids run out at 1.
    while (top >= 1 && page.reports.size() < count) {
        const long long bottom = std::max(1LL, top - window + 1);
        std::vector<Listed> found;
        for (Json& row : store_.findRecordsBetween(kTable, "id", Json(bottom), Json(top))) {
            try {
                // The braces evaluate from left to right, so headerFromMap checks the lines while
                // they are still in the row; only then are they moved out. Swapping the two would
                // make it check an emptied value.
                Listed listed{StockAdjustmentReport::headerFromMap(row), std::move(row["lines"])};
                if (listed.header.id) found.push_back(std::move(listed));
            } catch (const std::exception& e) {
                Log::warn(QStringLiteral("Skipping an unreadable adjustment report: ") + PosError::displayOf(e));
            }
        }
        // Sorting inside one window is enough for the whole page, because each later window holds
        // only lower ids.
        std::stable_sort(found.begin(), found.end(),
                         [](const Listed& a, const Listed& b) { return *a.header.id > *b.header.id; });
        for (Listed& listed : found) {
            // A widened window can hold more than the page still needs. The surplus is dropped
            // here and found again by the next page, which starts below the last report kept.
            if (page.reports.size() == count) break;
            page.reports.push_back(std::move(listed));
        }
        if (page.reports.size() == count) {
            const long long last = *page.reports.back().header.id;
            // Ids start at 1 in this search, so nothing can follow a page that ends with id 1.
            if (last > 1) page.nextBelowId = last;
            return page;
        }
        top = bottom - 1;
        window *= 2;
    }
    return page;
}

bool StockAdjustmentService::postsEntry(double valueDifference, MoneyScale scale)
{
    // The sign is dropped first, so a shortage and a surplus of the same value are treated alike.
    return scale.unitsIn(std::abs(valueDifference)) >= 1;
}

// The screen's listing uses this same test to pick its lines, so a change to it affects both what
// is handed over and what is processed. Either direction counts: 10 against 9.998 is a change,
// just as 10 against 10.002 is.
bool StockAdjustmentService::changed(const StockCountLine& item)
{
    // A difference typed as 0.001 is 0.001 even where binary reals make it a hair more (2 - 1.999).
    return std::abs(countedQuantity(item) - countedOnHand(item)) > kChangeThreshold + kRealSlack;
}

std::optional<long long> StockAdjustmentService::processAdjustment(const std::vector<StockCountLine>& items,
                                                                   const std::optional<QString>& notes)
{
    try {
        // None from here can mean either that nothing changed or that the count failed. A caller
        // that must tell the two apart calls process, as the CSV import does.
        return process(items, notes);
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Error processing adjustment: ") + PosError::displayOf(e));
        return std::nullopt;
    }
}

std::optional<long long> StockAdjustmentService::process(const std::vector<StockCountLine>& items,
                                                         const std::optional<QString>& notes)
{
    Log::info(QStringLiteral("📊 Processing stock adjustment..."));
    // Every changed item's line and move, each move checked before anything is written.
    std::vector<CountedChange> changes;
    // Sets, so a template with several changed variants is recomputed once.
    std::set<long long> templateIds;
    std::set<long long> variantIds;
    for (const StockCountLine& item : items) {
        if (!changed(item)) continue;
        CountedChange& change = changes.emplace_back();
        AdjustmentLine& line = change.line;
        const bool variant = item.kind == StockCountLine::Kind::variant;
        // Must come before the template id is read below. Throwing here is still free of effects,
        // as the unit has not been opened.
        if (variant && !item.productTmplId)
            throw PosError(QStringLiteral("Variant with id %1 has no template").arg(item.id));
        // For a variant the product id is its template's, and the variant's own id goes into
        // variantId; the move is checked with both.
        line.productId = variant ? *item.productTmplId : item.id;
        line.productName = item.name.value_or(QString());
        if (variant) {
            line.variantId = item.id;
            line.variantName = line.productName;
            variantIds.insert(item.id);
        }
        templateIds.insert(line.productId);
        line.onhandQty = countedOnHand(item);
        line.countedQty = countedQuantity(item);
        // Signed, counted minus on hand: 7 counted against 10 at a cost of 2.5 gives -3 and a
        // value of -7.5.
        line.difference = line.countedQty - line.onhandQty;
        line.cost = item.cost.value_or(0.0);
        line.valueDifference = line.difference * line.cost;
        ProductMoveService::MoveOptions options;
        options.variantId = line.variantId;
        options.variantName = line.variantName;
        options.moveDate = Clock::now();
        // Checked for every changed item before the first write, so a bad item late in the list
        // stops the count before the unit opens.
        change.move = moves_.checkMove(QStringLiteral("adjustment"), std::nullopt, line.productId, line.productName,
                                       line.difference, options);
    }
    // Leaves before the unit is opened, so a count without changes stores no report and uses up no
    // number.
    if (changes.empty()) {
        Log::warn(QStringLiteral("No changes detected"));
        return std::nullopt;
    }

    // The finished report is handed out of the unit because its id, name and total are needed for
    // the recompute, the log and the answer. An exception inside leaves this call and skips all of
    // that.
    const StockAdjustmentReport stored = store_.inUnit(unitTables(), [&](StoreUnit& unit) {
        StoreTable& reports = unit.table(kTable);
        StockAdjustmentReport report;
        report.id = reports.nextId();
        // Counted inside the unit, so the number belongs to the same state of the table that the
        // report is appended to. It follows the number of reports, not the id, and the two may
        // differ.
        report.name = reportNumber(static_cast<long long>(reports.count()) + 1);
        Log::info(QStringLiteral("📄 Report: ") + report.name);
        const QString moveNotes = QStringLiteral("Stock Adjustment ") + report.name;
        std::vector<ProductMove> moves;
        moves.reserve(changes.size());
        for (CountedChange& change : changes) {
            Log::debug(QStringLiteral("📦 Creating move: ") + change.line.productName + QStringLiteral(" - Diff: ") +
                       QString::number(change.line.difference));
            // The first moment the report's name is known; the same text opens the memo of each
            // entry, which ties moves and entries to the report.
            change.move.notes = moveNotes;
            moves.push_back(change.move);
        }
        moves_.writeMoves(unit, moves);

        // Filled by the first line that posts an entry and reused by the later ones. A count whose
        // differences have no value, such as items with cost 0, therefore creates neither accounts
        // nor a journal.
        std::optional<std::vector<Account>> accounts;
        std::optional<AccountJournal> journal;
        const QDateTime now = Clock::now();
        const MoneyScale scale = MoneyScale::branch();
        for (const CountedChange& change : changes) {
            const AdjustmentLine& line = change.line;
            // Added before the value test, so the report and its total also hold the lines too
            // small in value for an entry.
            report.lines.push_back(line);
            report.totalValueDifference += line.valueDifference;
            if (!postsEntry(line.valueDifference, scale)) continue;
            if (!accounts) {
                // The order matters: below, element 0 is passed on as cost of goods sold and
                // element 1 as inventory.
                accounts =
                    accounting_.getOrCreateAccounts(unit, {Account::made("6000", "Cost of Goods Sold", "expense"),
                                                           Account::made("1500", "Inventory", "asset")});
                journal = accounting_.getOrCreateJournal(unit, stockJournal());
            }
            JournalEntry entry;
            entry.date = now;
            entry.journalId = journal->id.value_or(0);
            entry.journalName = journal->name;
            entry.state = QString::fromLatin1(JournalEntry::kPosted);
            entry.postedDate = now;
            entry.referenceType = QString::fromLatin1(JournalEntry::kStockAdjustment);
            entry.referenceName = report.name;
            entry.memo = moveNotes + QStringLiteral(" - ") + line.productName;
            entry.lines = PostingRules::stockCountLines(line.difference, line.valueDifference, countEntryLabel(line),
                                                        (*accounts)[0], (*accounts)[1]);
            entries_.createEntry(unit, entry);
            Log::debug(QStringLiteral("📒 Journal entry created for ") + line.productName);
        }
        report.adjustmentDate = now;
        report.notes = notes;
        report.createdAt = now;
        // Appended last, once the lines, the total and the dates are complete, since toMap takes
        // the report as it stands.
        reports.append(report.toMap());
        return report;
    });

    try {
        // The count is already stored at this point, so a failure is only logged. Letting it out
        // would tell the caller that the count failed and invite a second processing of the same
        // differences.
        moves_.recomputeQuantitiesOf(templateIds, variantIds);
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("The counted quantities were not recalculated: ") + PosError::displayOf(e));
    }
    Log::ok(QStringLiteral("Adjustment processed: %1 (%2 items, Value diff: %3)")
                .arg(stored.name)
                .arg(stored.lines.size())
                .arg(QString::number(stored.totalValueDifference, 'f', MoneyScale::branch().decimals)));
    return stored.id;
}

CsvImportResult StockAdjustmentService::importStockAdjustment(const CsvFileSource& source, const CsvProgress& progress)
{
    // The importer gets this service as well as the store, because it ends by calling process here
    // with the lines it has matched.
    return StockCountCsv(store_, *this).importStockAdjustment(source, progress);
}
