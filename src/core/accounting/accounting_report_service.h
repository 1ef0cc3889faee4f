#pragma once

#include "core/accounting/account.h"
#include "core/common/json.h"
#include "core/common/money.h"

#include <QDateTime>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

class AccountingService;
class AppDatabase;
class SimpleDatabaseService;

// The four accounting reports (balance sheet, profit and loss, general
// ledger, partner ledger) over the posted journal entries, as maps under
// fixed keys, and the paged lines of one account or partner for the ledger
// screens. Only entries in state "posted" count. A missing bound is no bound;
// bounds are moments, both ends included.
//
// Everything is summed in SQL over the indexed journal lines and their totals
// (JournalLinesIndex): a period of whole days reads the day totals, a bound
// inside a day adds that day's lines; the cost follows the period and the
// chart, not the size of the ledger. Dates in the results are the lines'
// local "yyyy-MM-ddTHH:mm:ss.zzz" texts. Failures of the database reach the
// caller.
//
// The sums are kept in SQL as whole millionths of the currency; each figure
// is read back once into Money at the branch currency's scale, and the
// reports' totals add those amounts exactly. Amounts in the results are the
// real numbers of those amounts, with the currency's decimals.
//
// Threads: any; each call reads one consistent moment of the database.
class AccountingReportService {
public:
    // Where a page of lines ends; hand it back to get the next one.
    struct LineCursor {
        QString date;
        long long entryPk = 0;
        long long line = 0;
    };
    struct LinePage {
        std::vector<Json> lines;    // with "cum_balance", continuing from openingBalance
        double openingBalance = 0;  // the sum of debit - credit of the period's lines before the page
        std::optional<LineCursor> next;
    };

    AccountingReportService(SimpleDatabaseService& store, AccountingService& accounting);

    // {assets, liabilities, equity, totals {asset, liability, equity},
    // net_profit_loss}, in the signs an owner reads: asset rows debit -
    // credit, liability and equity rows credit - debit, and totals.equity the
    // equity rows with the net profit, so that balanced books show asset =
    // liability + equity.
    Json getBalanceSheet(const std::optional<QDateTime>& date = std::nullopt);
    // {income, expenses, total_income, total_expense, net_profit}.
    Json getProfitAndLoss(const std::optional<QDateTime>& fromDate = std::nullopt,
                          const std::optional<QDateTime>& toDate = std::nullopt);
    // One map per account with lines in the period, by code as text, each
    // with all its lines (by date, entry, line) and their running balance.
    std::vector<Json> getGeneralLedger(const std::optional<QDateTime>& fromDate = std::nullopt,
                                       const std::optional<QDateTime>& toDate = std::nullopt);
    // The same maps without "lines": what the general ledger screen lists
    // before it pages through an account.
    std::vector<Json> getGeneralLedgerTotals(const std::optional<QDateTime>& fromDate = std::nullopt,
                                             const std::optional<QDateTime>& toDate = std::nullopt);
    // One map per partner with lines on receivable or payable accounts, in
    // the order the partners were first met, each with its lines by date.
    std::vector<Json> getPartnerLedger(const std::optional<QDateTime>& fromDate = std::nullopt,
                                       const std::optional<QDateTime>& toDate = std::nullopt,
                                       std::optional<long long> partnerId = std::nullopt);
    // The same groups without "lines" (what the partner ledger screen lists
    // before it pages through a partner), in the order of each partner's
    // first line by date. Over the whole ledger they come from the kept
    // totals per partner, so the cost follows the partners, not the lines.
    std::vector<Json> getPartnerLedgerTotals(const std::optional<QDateTime>& fromDate = std::nullopt,
                                             const std::optional<QDateTime>& toDate = std::nullopt,
                                             std::optional<long long> partnerId = std::nullopt);
    // Of every partner with receivable or payable lines, over all time:
    // {partner_id, total_debit, total_credit, balance}, by partner id.
    std::vector<Json> getPartnerBalances();

    // The account code's posted debit - credit over all time.
    Money accountBalance(const QString& accountCode);
    // The posted lines of entries dated on that local day, by entry and line:
    // {entry_pk, account_code, debit, credit, reference_type}.
    std::vector<Json> postedLinesOfDay(const QDate& day);

    // A page of the account's lines in the period (general ledger lines),
    // after the cursor, at most limit lines.
    LinePage accountLines(const QString& accountCode, const std::optional<QDateTime>& fromDate,
                          const std::optional<QDateTime>& toDate, const std::optional<LineCursor>& after, int limit);
    // A page of the partner's receivable and payable lines (partner ledger lines).
    LinePage partnerLines(long long partnerId, const std::optional<QDateTime>& fromDate,
                          const std::optional<QDateTime>& toDate, const std::optional<LineCursor>& after, int limit);

    // The balance sheet's section of an account type: "asset", "liability",
    // "equity", or empty for a type it leaves out.
    static QString sectionOf(const QString& type);

private:
    struct Period {
        std::optional<QString> from;  // date keys
        std::optional<QString> to;
    };
    static Period periodOf(const std::optional<QDateTime>& fromDate, const std::optional<QDateTime>& toDate);
    // Runs fn on the database in one read, the line tables in place.
    void reading(const std::function<void(AppDatabase&)>& fn);
    std::vector<Account> chart();
    // Reads the chart and the posted sums per account code of the period at
    // one moment, and gives what build makes of them.
    template <typename Build>
    auto overPeriodSums(const std::optional<QDateTime>& fromDate, const std::optional<QDateTime>& toDate, Build build);

    SimpleDatabaseService& store_;
    AccountingService& accounting_;
    std::atomic<bool> indexChecked_{false};
};
