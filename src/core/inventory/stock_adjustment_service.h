#pragma once

#include "core/common/json.h"
#include "core/common/money.h"
#include "core/csv/csv_file_source.h"
#include "core/csv/csv_import_result.h"
#include "core/csv/csv_progress.h"
#include "core/inventory/stock_adjustment_report.h"
#include "core/inventory/stock_count_line.h"

#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class AccountingService;
class JournalEntryService;
class ProductMoveService;
class SimpleDatabaseService;

// Stock counts: a finished count of goods becomes, for every item whose count
// differs from its quantity on hand by more than 0.001, an "adjustment" move
// of the difference and, when the value of the difference (difference times
// unit cost) reaches 0.01, a posted two-line entry between the inventory
// account 1500 and the cost of goods sold account 6000 in the journal STK
// (each made when missing); then one report "ADJ/" with the changed lines.
//
// Whole or nothing: every move is checked first; the moves, the entries and
// the report are then written in one store unit, the report's id and number
// and every entry's number taken inside it, so a failure anywhere leaves
// nothing written and the next count takes the same number. Once the unit has
// committed, each counted variant and template is recalculated once from its
// moves.
//
// The reports are read row by row (by id); only getAllReports reads them all.
//
// Threads: any thread, as the store; a count blocks for as long as its
// writes take, so screens run it off the UI thread.
class StockAdjustmentService {
public:
    static constexpr const char* kTable = "stock_adjustment_reports";
    // A count that differs from the on hand by more than this is a change.
    static constexpr double kChangeThreshold = 0.001;
    // A value difference below the currency's smallest unit (0.01 at two
    // decimals, 0.001 at three) posts no entry.
    static bool postsEntry(double valueDifference, MoneyScale scale = MoneyScale::branch());
    static constexpr std::size_t kPageSize = 30;

    // One stored report as a list shows it: its header, and its lines as
    // stored, read (AdjustmentLine::fromMap) when the report is opened.
    struct Listed {
        StockAdjustmentReport header;
        Json lines = Json::array();
        std::size_t lineCount() const { return lines.size(); }
    };
    struct Page {
        std::vector<Listed> reports;  // newest first
        // Where the next page starts: below this id; none after the last page.
        std::optional<long long> nextBelowId;
    };

    // The one the composition root installed, else one over the shared
    // services, made on first use.
    static StockAdjustmentService& instance();
    StockAdjustmentService(SimpleDatabaseService& store, ProductMoveService& moves, AccountingService& accounting,
                           JournalEntryService& entries);

    // Every stored report, in stored order; an empty list (logged) when the
    // table cannot be read or a report cannot be decoded.
    std::vector<StockAdjustmentReport> getAllReports();
    // None when no report has the id or it cannot be read.
    std::optional<StockAdjustmentReport> getReportById(long long id);
    // The number the next report takes: the number of stored reports plus
    // one; nothing is reserved.
    QString generateReportNumber();
    // "ADJ/" and the number, padded to five digits.
    static QString reportNumber(long long number);
    // The reports below belowId (none: from the newest), newest first, at
    // most count; a row that cannot be read is left out with a warning.
    Page page(std::optional<long long> belowId, std::size_t count = kPageSize);

    // Whether the item's count differs from its on hand by more than the
    // change threshold, as the decimals typed say (1.999 against 2 is no
    // change); a missing on hand counts as 0, a missing count as the on hand.
    static bool changed(const StockCountLine& item);

    // Processes a count (every item, changed or not) with the report's
    // notes. Returns the new report's id, none when no item changed. Throws
    // with nothing written: a move that cannot be made (a variant that does
    // not exist, an item without a template), a failure of the store.
    std::optional<long long> process(const std::vector<StockCountLine>& items, const std::optional<QString>& notes);
    // The same, with a failure logged ("❌ Error processing adjustment: ")
    // and answered with none.
    std::optional<long long> processAdjustment(const std::vector<StockCountLine>& items,
                                               const std::optional<QString>& notes);

    // A counted sheet (see StockCountCsv) processed as one count: the rows'
    // items with their stored on hand and cost, counted at the sheet's
    // quantity (a later row of one item replaces an earlier one), with the
    // notes "Stock count import" and the time. Rows that find no item are
    // the result's errors; a failure of the count fails the whole import.
    CsvImportResult importStockAdjustment(const CsvFileSource& source, const CsvProgress& progress = {});

    // The tables the count's unit holds.
    static const std::vector<std::string>& unitTables();

private:
    SimpleDatabaseService& store_;
    ProductMoveService& moves_;
    AccountingService& accounting_;
    JournalEntryService& entries_;
};
