/*
 * Builds accounting reports (balance sheet, profit and loss, account and partner ledgers,
 * balances) from posted journal lines held in index tables, reading stored sums where it can and
 * single lines where a bound cuts a day. Sums travel as whole-number units and turn into Money,
 * then into a real, when a report row is written. A typical query takes the chart of accounts,
 * turns its dates into text keys, runs its SQL inside reading() and shapes the rows afterwards.
 * reading() sees to the index first and holds one read transaction, so the queries of one report
 * agree. The paged queries carry their running balance across pages through a cursor.
 */
#include "core/accounting/accounting_report_service.h"

#include "core/accounting/accounting_service.h"
#include "core/accounting/journal_lines_index.h"
#include "core/common/log.h"
#include "core/data/app_database.h"
#include "core/data/simple_database_service.h"
#include "core/data/sqlite_database.h"
#include "core/data/sqlite_read_transaction.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace {

using Index = JournalLinesIndex;

// Posted sums of one account code, in whole units.
struct CodeSums {
    // Integers, so sums can be added and taken away in any order without rounding. The line count
    // tells a code with no postings from one whose debits and credits cancel out.
    long long debit = 0;
    long long credit = 0;
    long long lines = 0;
    // Positive for a debit balance, negative for a credit one: debit 500 and credit 800 give -300.
    // Reports that read from the credit side flip the sign themselves.
    long long net() const { return debit - credit; }
};
using SumsByCode = std::map<std::string, CodeSums>;

// A sum of the index's units as the amount it stands for, at the scale.
Money amountOf(long long units, MoneyScale scale) { return Index::amountOf(units, scale); }
// amountOf() as the real number a report holds.
double realAmountOf(long long units, MoneyScale scale) { return amountOf(units, scale).toReal(); }

// Table names are joined into the SQL text through this, because SQL parameters can stand for
// values but not for identifiers.
std::string quotedName(const char* name) { return quoteIdentifier(name); }

// A missing key, a null and a value that is not text all come back as an empty string. Callers
// that must tell null from empty text test the row itself.
QString textOf(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Null reads as 0, which matters for sums: SQL's SUM over no rows gives null, so an aggregate that
// matched nothing counts as zero.
long long intOf(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_number() ? it->get<long long>() : 0;
}

// Follows intOf() in reading a missing or null value as zero, but keeps the fraction, as stored
// line amounts are real numbers.
double realOf(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_number() ? it->get<double>() : 0.0;
}

// Adds (or takes away) rows of (account_code, debit, credit, lines).
void addSums(SumsByCode& sums, const std::vector<Json>& rows, int sign)
{
    for (const Json& row : rows) {
        // A code not seen before starts from zeros, also when rows are taken away. A code can
        // therefore stay in the map with all its sums back at zero, and readers must allow for
        // that.
        CodeSums& s = sums[textOf(row, "account_code").toStdString()];
        s.debit += sign * intOf(row, "debit");
        s.credit += sign * intOf(row, "credit");
        s.lines += sign * intOf(row, "lines");
    }
}

// Builds a WHERE clause (without the word) from its parts.
struct Where {
    std::string sql;
    SqlParams params;
    // Conditions are joined with AND and their values appended in the same order, since the
    // placeholders are matched by position. A condition that holds an OR needs its own
    // parentheses, or the AND would bind tighter.
    void add(const std::string& condition, SqlParams values = {})
    {
        sql += (sql.empty() ? "" : " AND ") + condition;
        for (auto& v : values) params.push_back(std::move(v));
    }
    // With no condition added there is no WHERE at all, so the query covers the whole table.
    std::string clause() const { return sql.empty() ? std::string() : " WHERE " + sql; }
};

// Each line is turned into units inside the SUM, so what is added up are units that can be mixed
// with the stored totals. The column names are the ones addSums() reads.
const std::string kLineSums =
    "SUM(" + Index::unitsOf("debit") + ") AS debit, SUM(" + Index::unitsOf("credit") + ") AS credit, COUNT(*) AS lines";

// The first ten characters of a date key are its day, as in 2024-03-15. Zero-padded text of this
// form sorts as the dates do, so days can be compared as strings in SQL and here.
std::string dayOf(const QString& key) { return key.left(10).toStdString(); }

// The posted sums per account code of the period [from, to] (date keys), of
// one code when given: whole days from the day totals, the days a bound cuts
// from their lines. Without a lower bound the sums are the totals less what
// lies after the upper bound, which is little for a recent one.
SumsByCode periodSums(SqliteDatabase& db, const std::optional<QString>& from, const std::optional<QString>& to,
                      const std::optional<QString>& code = std::nullopt)
{
    SumsByCode sums;
    // A reversed period has to stop here. From March 10 to March 5 the whole days would be skipped
    // below, yet the lines of both edge days would still be added.
    if (from && to && *from > *to) return sums;
    // Takes its clause by value and hands it back, so the code's value lands after the values
    // already there, in step with its placeholder.
    const auto withCode = [&](Where w) {
        if (code) w.add("account_code = ?", {*code});
        return w;
    };
    // Sums the stored day rows. There is no test of the state as in the lines query below; the day
    // table is relied on to hold posted sums.
    const auto days = [&](Where w) {
        w = withCode(std::move(w));
        return db.query("SELECT account_code, SUM(debit) AS debit, SUM(credit) AS credit, SUM(lines) AS lines FROM " +
                            quotedName(Index::kAccountDays) + w.clause() + " GROUP BY account_code",
                        w.params);
    };
    const auto lines = [&](Where w) {
        w = withCode(std::move(w));
        w.add("state = 'posted'");
        return db.query("SELECT account_code, " + kLineSums + " FROM " + quotedName(Index::kLines) + w.clause() +
                            " GROUP BY account_code",
                        w.params);
    };
    // With no lower bound, summing forward would read every day since the first. Starting from the
    // totals and taking away the later part gives the same: total 1000, later days 200, later
    // lines of the bound's own day 30, result 770.
    if (!from) {
        Where all = withCode({});
        addSums(sums,
                db.query("SELECT account_code, debit, credit, lines FROM " + quotedName(Index::kAccountTotals) +
                             all.clause(),
                         all.params),
                1);
        // With no bound on either side the stored totals are the whole answer, and neither days
        // nor lines are read.
        if (!to) return sums;
        Where laterDays;
        laterDays.add("day > ?", {dayOf(*to)});
        addSums(sums, days(laterDays), -1);
        Where laterLines;
        // The upper bound's own day is left out of the later days above, because only part of it
        // may lie after the bound. Its lines past the bound are taken away one by one here.
        laterLines.add("day = ?", {dayOf(*to)});
        laterLines.add("date > ?", {*to});
        addSums(sums, lines(laterLines), -1);
        return sums;
    }
    const std::string fromDay = dayOf(*from);
    Where wholeDays;
    // Both comparisons are strict, so the edge days stay out of the day totals. From March 1 to
    // March 4, the 2nd and 3rd come from day totals, the 1st and 4th from their lines.
    wholeDays.add("day > ?", {fromDay});
    if (to) wholeDays.add("day < ?", {dayOf(*to)});
    // When both bounds fall on one day there is no whole day between them, and the query is
    // skipped.
    if (!to || dayOf(*to) > fromDay) addSums(sums, days(wholeDays), 1);
    Where firstDay;
    firstDay.add("day = ?", {fromDay});
    firstDay.add("date >= ?", {*from});
    // When the period starts and ends on the same day, this one query has to carry both bounds.
    // The last-day query below is then left out, or the day's lines would count twice.
    if (to && dayOf(*to) == fromDay) firstDay.add("date <= ?", {*to});
    addSums(sums, lines(firstDay), 1);
    if (to && dayOf(*to) != fromDay) {
        Where lastDay;
        lastDay.add("day = ?", {dayOf(*to)});
        lastDay.add("date <= ?", {*to});
        addSums(sums, lines(lastDay), 1);
    }
    return sums;
}

// Limits lines to the period, both bounds included; an absent bound adds no condition. The date
// test makes the exact cut, while the day test gives the query a range of days to search, matching
// the day-first sort order.
void periodOfLines(Where& w, const std::optional<QString>& from, const std::optional<QString>& to,
                   const char* alias = "l")
{
    const std::string a = std::string(alias) + ".";
    if (from) w.add(a + "day >= ? AND " + a + "date >= ?", {dayOf(*from), *from});
    if (to) w.add(a + "day <= ? AND " + a + "date <= ?", {dayOf(*to), *to});
}

void afterCursor(Where& w, const std::optional<AccountingReportService::LineCursor>& after)
{
    if (!after) return;
    w.add("(l.day, l.date, l.entry_pk, l.line_no) > (?, ?, ?, ?)",
          {dayOf(after->date), after->date, after->entryPk, after->line});
}

// The columns of a line with what its entry gives it.
const std::string kLineSelect =
    "SELECT l.entry_pk, l.line_no, l.account_code, l.partner_id, l.partner_name, l.label, l.date, l.debit, l.credit, "
    "json_extract(e.data, '$.name') AS entry_name, json_extract(e.data, '$.journal_name') AS journal, "
    "json_extract(e.data, '$.memo') AS memo FROM ";

// Joins each line to its entry for the name, journal and memo kept in the entry's JSON. Being an
// inner join, it yields lines whose entry row exists.
std::string lineSource() { return quotedName(Index::kLines) + " AS l JOIN journal_entries AS e ON e.pk = l.entry_pk"; }

// The line's label, else its entry's memo, else empty.
QString labelOf(const Json& row)
{
    const QString label = textOf(row, "label");
    // The memo steps in when the label is null or absent. A label stored as empty text stays
    // empty, which is why the null test is needed on top of isEmpty().
    return label.isEmpty() && row.value("label", Json()).is_null() ? textOf(row, "memo") : label;
}

// A stored line amount read at the scale, as the real number a report holds.
double lineAmount(const Json& row, const char* key, MoneyScale scale)
{
    return Money::fromReal(realOf(row, key), scale).toReal();
}

// The running units must already include this line. "balance" is the line's own debit less credit,
// while "cum_balance" is the account's standing after it.
Json generalLine(const Json& row, long long runningUnits, MoneyScale scale)
{
    const Money debit = Money::fromReal(realOf(row, "debit"), scale);
    const Money credit = Money::fromReal(realOf(row, "credit"), scale);
    return Json{{"date", textOf(row, "date")},
                {"entry_name", textOf(row, "entry_name")},
                {"journal", textOf(row, "journal")},
                {"label", labelOf(row)},
                {"partner", textOf(row, "partner_name")},
                {"debit", debit.toReal()},
                {"credit", credit.toReal()},
                {"balance", (debit - credit).toReal()},
                {"cum_balance", realAmountOf(runningUnits, scale)}};
}

// Carries no running balance; partnerLines() adds one to each line it makes, and
// getPartnerLedger() uses the line as it is.
Json partnerLine(const Json& row, MoneyScale scale)
{
    return Json{{"date", textOf(row, "date")},
                {"entry_name", textOf(row, "entry_name")},
                {"account_code", textOf(row, "account_code")},
                {"label", labelOf(row)},
                {"debit", lineAmount(row, "debit", scale)},
                {"credit", lineAmount(row, "credit", scale)},
                {"partner_id", intOf(row, "partner_id")}};
}

// Turns each side into units before subtracting, as the SQL sums do line by line, so a running
// balance built in code continues one summed by the database.
long long lineUnits(const Json& row)
{
    return Index::unitsIn(realOf(row, "debit")) - Index::unitsIn(realOf(row, "credit"));
}

// Fills the page with at most limit of the lines w selects, by (date, entry,
// line), each made by lineOf with its running balance from running on, and
// sets the cursor of the next page when more lines follow.
template <typename LineOf>
void fillPage(SqliteDatabase& db, const Where& w, int limit, long long running, AccountingReportService::LinePage& page,
              LineOf lineOf)
{
    SqlParams params = w.params;
    // Asks for one line more than the page holds, to learn whether another page follows without a
    // counting query. With a limit of 50, 51 rows are requested and the last one is not shown. The
    // value goes last because LIMIT is the final placeholder.
    params.emplace_back(limit + 1);
    const std::vector<Json> rows = db.query(
        kLineSelect + lineSource() + w.clause() + " ORDER BY l.day, l.date, l.entry_pk, l.line_no LIMIT ?", params);
    for (int i = 0; i < static_cast<int>(rows.size()) && i < limit; ++i) {
        const Json& row = rows[static_cast<std::size_t>(i)];
        // Added before the line is made, so the balance printed on a line includes that line.
        running += lineUnits(row);
        page.lines.push_back(lineOf(row, running));
    }
    // A limit of 0 gives an empty page and no cursor, as there is no shown line to continue from.
    if (static_cast<int>(rows.size()) > limit && limit > 0) {
        // The cursor names the last line shown, not the extra one. As the next page starts
        // strictly after it, the extra line becomes the first of that page.
        const Json& last = rows[static_cast<std::size_t>(limit - 1)];
        page.next =
            AccountingReportService::LineCursor{textOf(last, "date"), intOf(last, "entry_pk"), intOf(last, "line_no")};
    }
}

// The codes of the receivable and payable accounts, as an SQL list and its values.
std::pair<std::string, SqlParams> partnerCodes(const std::vector<Account>& accounts)
{
    // A set, so a code that several accounts share is listed once. Placeholders and values are
    // then written in the same pass and keep the same order.
    std::set<QString> codes;
    for (const Account& a : accounts) {
        if (a.type == QLatin1String("receivable") || a.type == QLatin1String("payable")) codes.insert(a.code);
    }
    std::string list;
    SqlParams params;
    for (const QString& c : codes) {
        list += list.empty() ? "?" : ", ?";
        params.emplace_back(c);
    }
    // With no matching account the list is just "()" and the values are empty. Each caller checks
    // for empty values and returns before the list gets into a query.
    return {"(" + list + ")", params};
}

// A partner's debit and credit of its summed units, as amounts.
struct PartnerSums {
    Money debit;
    Money credit;
    PartnerSums(long long debitUnits, long long creditUnits, MoneyScale scale)
        : debit(amountOf(debitUnits, scale)),
          credit(amountOf(creditUnits, scale))
    {}
    // Subtracts as Money and converts last, so the balance agrees with the two amounts at the
    // scale and carries no floating-point residue.
    double balance() const { return (debit - credit).toReal(); }
};

// Walks the chart rather than the sums, so rows come out in chart order and a posted code with no
// account in the chart takes no part.
Json profitAndLoss(const std::vector<Account>& accounts, const SumsByCode& sums, MoneyScale scale)
{
    Json income = Json::array();
    Json expenses = Json::array();
    Money totalIncome = Money::zero(scale);
    Money totalExpense = Money::zero(scale);
    for (const Account& a : accounts) {
        const bool isIncome = a.type == QLatin1String("income");
        if (!isIncome && a.type != QLatin1String("expense")) continue;
        const auto it = sums.find(a.code.toStdString());
        const long long net = it == sums.end() ? 0 : it->second.net();
        // Leaves out accounts with nothing to show, both those without postings and those whose
        // debits and credits cancel.
        if (net == 0) continue;
        // Income builds up on the credit side, so its net is turned round to read as positive:
        // credit 500 and debit 0 give a net of -500 and a balance of 500. An expense keeps its
        // debit sign.
        const Money balance = amountOf(isIncome ? -net : net, scale);
        (isIncome ? totalIncome : totalExpense) += balance;
        (isIncome ? income : expenses)
            .push_back(Json{{"code", a.code}, {"name", a.name}, {"balance", balance.toReal()}});
    }
    // The net profit is negative when expenses exceed income, which is how a loss is shown.
    return Json{{"income", std::move(income)},
                {"expenses", std::move(expenses)},
                {"total_income", totalIncome.toReal()},
                {"total_expense", totalExpense.toReal()},
                {"net_profit", (totalIncome - totalExpense).toReal()}};
}

// The account that stands for a code: the chart's first of that code, else
// an unknown one.
Json accountHeader(const std::vector<Account>& accounts, const QString& code)
{
    const auto it = std::find_if(accounts.begin(), accounts.end(), [&](const Account& a) { return a.code == code; });
    // An id of -1 appears for an account that has no id yet as well as for an unknown code, so it
    // does not by itself mean that the code is missing from the chart.
    if (it != accounts.end())
        return Json{{"account_id", it->id.value_or(-1)},
                    {"account_code", code},
                    {"account_name", it->name},
                    {"type", it->type}};
    return Json{{"account_id", -1},
                {"account_code", code},
                {"account_name", QStringLiteral("Unknown (") + code + QLatin1Char(')')},
                {"type", "other"}};
}

// Walks the sums rather than the chart, so money posted to a code the chart lacks still shows,
// under the header of an unknown account.
std::vector<Json> ledgerTotals(const std::vector<Account>& accounts, const SumsByCode& sums, MoneyScale scale)
{
    std::vector<Json> result;
    for (const auto& [code, s] : sums) {  // std::map: by code as text
        // Drops the codes that periodSums() brought back to no lines by taking away later ones.
        // The test is on lines and not on the balance, so an account whose postings cancel is
        // still listed.
        if (s.lines <= 0) continue;
        Json account = accountHeader(accounts, QString::fromStdString(code));
        const Money debit = amountOf(s.debit, scale);
        const Money credit = amountOf(s.credit, scale);
        account["total_debit"] = debit.toReal();
        account["total_credit"] = credit.toReal();
        account["balance"] = (debit - credit).toReal();
        result.push_back(std::move(account));
    }
    return result;
}

// The balance sheet of the posted sums per code up to its date, each side in
// the sign its owner reads: assets debit - credit, liabilities and equity
// credit - debit, the equity's total with the net profit, so that balanced
// books give assets = liabilities + equity.
Json balanceSheet(const std::vector<Account>& accounts, const SumsByCode& sums, MoneyScale scale)
{
    std::map<QString, Json> sections{{"asset", Json::array()}, {"liability", Json::array()}, {"equity", Json::array()}};
    const Money none = Money::zero(scale);
    // The totals start as zero at the report's scale, so a section without accounts still gives a
    // proper amount.
    std::map<QString, Money> totals{{"asset", none}, {"liability", none}, {"equity", none}};
    for (const Account& a : accounts) {
        const QString section = AccountingReportService::sectionOf(a.type);
        // Income and expense accounts have no section and are passed over here; they reach the
        // sheet through the net profit worked out below.
        if (section.isEmpty()) continue;
        const auto it = sums.find(a.code.toStdString());
        const long long net = it == sums.end() ? 0 : it->second.net();
        if (net == 0) continue;
        const Money balance = amountOf(section == QLatin1String("asset") ? net : -net, scale);
        totals[section] += balance;
        sections[section].push_back(Json{{"code", a.code},
                                         {"name", a.name},
                                         {"type", a.type},
                                         {"category", section},
                                         {"balance", balance.toReal()}});
    }
    // Taken from the same sums, so the profit covers exactly the postings that the sheet covers.
    const Json pnl = profitAndLoss(accounts, sums, scale);
    const double netProfit = pnl["net_profit"].get<double>();
    // The profit goes into the equity total but not into the equity rows, so the rows add up to
    // the total less "net_profit_loss". With assets 1000, liabilities 300, equity accounts 500 and
    // profit 200, the sides meet: 1000 = 300 + 700.
    const Money equity = totals["equity"] + Money::fromReal(netProfit, scale);
    return Json{{"assets", std::move(sections["asset"])},
                {"liabilities", std::move(sections["liability"])},
                {"equity", std::move(sections["equity"])},
                {"totals",
                 {{"asset", totals["asset"].toReal()},
                  {"liability", totals["liability"].toReal()},
                  {"equity", equity.toReal()}}},
                {"net_profit_loss", netProfit}};
}

}  // namespace

AccountingReportService::AccountingReportService(SimpleDatabaseService& store, AccountingService& accounting)
    : store_(store),
      accounting_(accounting)
{}

// An absent date and an invalid one are treated alike: that side of the period stays open.
AccountingReportService::Period AccountingReportService::periodOf(const std::optional<QDateTime>& fromDate,
                                                                  const std::optional<QDateTime>& toDate)
{
    Period p;
    if (fromDate && fromDate->isValid()) p.from = Index::dateKey(*fromDate);
    if (toDate && toDate->isValid()) p.to = Index::dateKey(*toDate);
    return p;
}

// Runs fn against one consistent state of the database. Callers fill their own locals from fn by
// reference and use them right after the call, so fn has to be finished when this returns.
void AccountingReportService::reading(const std::function<void(AppDatabase&)>& fn)
{
    store_.withDatabase([&](AppDatabase& db) {
        // The index is seen to before the read transaction starts. The flag is set after ensure()
        // has returned, so if that throws, the next read tries again.
        if (!indexChecked_.load()) {
            Index::ensure(db);
            indexChecked_ = true;
        }
        // One transaction spans all of fn's queries. Reports that take one sum from another, or
        // pair a balance with a page of lines, would come out wrong if a posting landed between
        // two queries.
        SqliteReadTransaction read(db.sql());
        fn(db);
        read.end();
    });
}

// Callers here fetch the chart before entering reading(), which keeps the call to the accounting
// service outside the database callback and its transaction.
std::vector<Account> AccountingReportService::chart() { return accounting_.getAccounts(); }

// Receivables count as assets and payables as liabilities. Income, expense and any type not named
// here give an empty string, which the balance sheet takes as "not on the sheet".
QString AccountingReportService::sectionOf(const QString& type)
{
    static const QStringList assets{QStringLiteral("receivable"), QStringLiteral("bank"), QStringLiteral("cash"),
                                    QStringLiteral("asset")};
    if (assets.contains(type)) return QStringLiteral("asset");
    if (type == QLatin1String("liability") || type == QLatin1String("payable")) return QStringLiteral("liability");
    if (type == QLatin1String("equity")) return QStringLiteral("equity");
    return {};
}

// The shared path of the reports made from sums per code. Its return type is deduced from the
// body, so it must be defined above the methods that call it.
template <typename Build>
auto AccountingReportService::overPeriodSums(const std::optional<QDateTime>& fromDate,
                                             const std::optional<QDateTime>& toDate, Build build)
{
    const std::vector<Account> accounts = chart();
    const Period period = periodOf(fromDate, toDate);
    const MoneyScale scale = MoneyScale::branch();
    SumsByCode sums;
    reading([&](AppDatabase& db) { sums = periodSums(db.sql(), period.from, period.to); });
    // The report is shaped after reading() has returned, so the transaction is not held open for
    // it.
    return build(accounts, sums, scale);
}

Json AccountingReportService::getBalanceSheet(const std::optional<QDateTime>& date)
{
    // A balance sheet has no start date: it sums everything up to its date, which takes the route
    // in periodSums() that begins with the totals.
    return overPeriodSums(std::nullopt, date, balanceSheet);
}

Json AccountingReportService::getProfitAndLoss(const std::optional<QDateTime>& fromDate,
                                               const std::optional<QDateTime>& toDate)
{
    return overPeriodSums(fromDate, toDate, profitAndLoss);
}

std::vector<Json> AccountingReportService::getGeneralLedgerTotals(const std::optional<QDateTime>& fromDate,
                                                                  const std::optional<QDateTime>& toDate)
{
    // Gives the account headers and totals of a general ledger without fetching the lines
    // themselves, for callers that load lines page by page or not at all.
    return overPeriodSums(fromDate, toDate, ledgerTotals);
}

std::vector<Json> AccountingReportService::getGeneralLedger(const std::optional<QDateTime>& fromDate,
                                                            const std::optional<QDateTime>& toDate)
{
    const std::vector<Account> accounts = chart();
    const Period period = periodOf(fromDate, toDate);
    std::vector<Json> rows;
    reading([&](AppDatabase& db) {
        Where w;
        w.add("l.state = 'posted'");
        periodOfLines(w, period.from, period.to);
        // Sorting by account code first puts each account's lines side by side, which the grouping
        // loop below depends on. Within an account the order is the one the running balance
        // follows.
        rows = db.sql().query(
            kLineSelect + lineSource() + w.clause() + " ORDER BY l.account_code, l.day, l.date, l.entry_pk, l.line_no",
            w.params);
    });
    const MoneyScale scale = MoneyScale::branch();
    std::vector<Json> result;
    // Has no step of its own: the inner loop moves i on. It takes at least the row whose code was
    // just read, so the outer loop cannot stall.
    for (std::size_t i = 0; i < rows.size();) {
        const QString code = textOf(rows[i], "account_code");
        Json account = accountHeader(accounts, code);
        Json lines = Json::array();
        // Starts from zero for each account, so the cumulative balance counts from the start of
        // the period and brings nothing forward from before it.
        long long running = 0;
        long long debit = 0;
        long long credit = 0;
        for (; i < rows.size() && textOf(rows[i], "account_code") == code; ++i) {
            running += lineUnits(rows[i]);
            debit += Index::unitsIn(realOf(rows[i], "debit"));
            credit += Index::unitsIn(realOf(rows[i], "credit"));
            lines.push_back(generalLine(rows[i], running, scale));
        }
        account["lines"] = std::move(lines);
        account["total_debit"] = realAmountOf(debit, scale);
        account["total_credit"] = realAmountOf(credit, scale);
        // After the last line the running sum equals total debit less total credit, so it serves
        // as the account's balance.
        account["balance"] = realAmountOf(running, scale);
        result.push_back(std::move(account));
    }
    return result;
}

std::vector<Json> AccountingReportService::getPartnerLedger(const std::optional<QDateTime>& fromDate,
                                                            const std::optional<QDateTime>& toDate,
                                                            std::optional<long long> partnerId)
{
    const auto [codes, codeParams] = partnerCodes(chart());
    // Without receivable or payable accounts there is no partner ledger, and an empty code list
    // must not reach the SQL.
    if (codeParams.empty()) return {};
    const Period period = periodOf(fromDate, toDate);
    std::vector<Json> rows;
    reading([&](AppDatabase& db) {
        Where w;
        w.add("l.state = 'posted'");
        if (partnerId) w.add("l.partner_id = ?", {*partnerId});
        w.add("l.account_code IN " + codes, codeParams);
        periodOfLines(w, period.from, period.to);
        // Sorted by entry, not by date: this decides the order of the partners, who appear as
        // their first entry comes up. Each partner's lines are put in date order later.
        rows = db.sql().query(kLineSelect + lineSource() + w.clause() + " ORDER BY l.entry_pk, l.line_no", w.params);
    });

    struct Group {
        QString name;
        std::vector<const Json*> rows;
    };
    std::vector<long long> order;
    std::map<long long, Group> groups;
    for (const Json& row : rows) {
        // Has to come before intOf(), which would read the null as 0 and gather all lines without
        // a partner under a partner 0.
        if (row.value("partner_id", Json()).is_null()) {
            Log::warn(QStringLiteral("⚠️ PartnerLedger: Line in entry ") + textOf(row, "entry_name") +
                      QStringLiteral(" has no partnerId"));
            continue;
        }
        const long long id = intOf(row, "partner_id");
        auto [it, isNew] = groups.try_emplace(id);
        // The name is taken from the first line met for the partner; a different name on a later
        // line does not change it.
        if (isNew) {
            order.push_back(id);
            const QString name = textOf(row, "partner_name");
            it->second.name = name.isEmpty() ? QStringLiteral("Unknown Partner") : name;
        }
        // Holds pointers into rows, so rows must stay unchanged until the report is built.
        it->second.rows.push_back(&row);
    }
    const MoneyScale scale = MoneyScale::branch();
    std::vector<Json> result;
    for (const long long id : order) {
        Group& g = groups[id];
        // The sort has to be stable: lines with the same date keep the entry and line order that
        // the query gave them.
        std::stable_sort(g.rows.begin(), g.rows.end(),
                         [](const Json* a, const Json* b) { return textOf(*a, "date") < textOf(*b, "date"); });
        Json lines = Json::array();
        long long debit = 0;
        long long credit = 0;
        for (const Json* row : g.rows) {
            debit += Index::unitsIn(realOf(*row, "debit"));
            credit += Index::unitsIn(realOf(*row, "credit"));
            lines.push_back(partnerLine(*row, scale));
        }
        const PartnerSums sums(debit, credit, scale);
        result.push_back(Json{{"partner_id", id},
                              {"partner_name", g.name},
                              {"lines", std::move(lines)},
                              {"total_debit", sums.debit.toReal()},
                              {"total_credit", sums.credit.toReal()},
                              {"balance", sums.balance()}});
    }
    return result;
}

std::vector<Json> AccountingReportService::getPartnerLedgerTotals(const std::optional<QDateTime>& fromDate,
                                                                  const std::optional<QDateTime>& toDate,
                                                                  std::optional<long long> partnerId)
{
    const auto [codes, codeParams] = partnerCodes(chart());
    if (codeParams.empty()) return {};
    const Period period = periodOf(fromDate, toDate);
    struct Group {
        long long id = 0;
        QString name;
        QString firstDate;
        long long firstEntry = 0;
        long long debit = 0;
        long long credit = 0;
    };
    std::vector<Group> groups;
    reading([&](AppDatabase& db) {
        std::vector<Json> rows;
        // An open period can be answered from the stored partner totals. Any bound leads to the
        // query over single lines further down, since those totals are not split by date.
        if (!period.from && !period.to) {
            // The whole ledger: the kept totals per partner, and each partner's
            // first line through the partner's own index.
            Where w;
            if (partnerId) w.add("partner_id = ?", {*partnerId});
            w.add("account_code IN " + codes, codeParams);
            // Partners whose stored line count is down to zero are left out here, so they get no
            // empty row in the report.
            rows = db.sql().query("SELECT partner_id, SUM(debit) AS debit, SUM(credit) AS credit FROM " +
                                      quotedName(Index::kPartnerTotals) + w.clause() +
                                      " GROUP BY partner_id HAVING SUM(lines) > 0",
                                  w.params);
            for (const Json& row : rows) {
                Group g{intOf(row, "partner_id"), {}, {}, 0, intOf(row, "debit"), intOf(row, "credit")};
                // The partner's id goes first and the codes after it, matching the order of the
                // placeholders in the query below.
                SqlParams params{g.id};
                params.insert(params.end(), codeParams.begin(), codeParams.end());
                // The totals query supplies no name or date, so the earliest posted line is looked
                // up once per partner. It gives the name to show and the place in the final order.
                const std::vector<Json> first =
                    db.sql().query("SELECT partner_name, date, entry_pk FROM " + quotedName(Index::kLines) +
                                       " WHERE partner_id = ? AND account_code IN " + codes +
                                       " AND state = 'posted' ORDER BY day, date, entry_pk, line_no LIMIT 1",
                                   params);
                if (!first.empty()) {
                    g.name = textOf(first.front(), "partner_name");
                    g.firstDate = textOf(first.front(), "date");
                    g.firstEntry = intOf(first.front(), "entry_pk");
                }
                groups.push_back(std::move(g));
            }
            // Leaves the lambda, not the method: the sorting and output below run for both paths.
            return;
        }
        Where w;
        w.add("l.state = 'posted'");
        // Grouping would otherwise put all lines without a partner into one row, which would then
        // be reported as partner 0.
        w.add("l.partner_id IS NOT NULL");
        if (partnerId) w.add("l.partner_id = ?", {*partnerId});
        w.add("l.account_code IN " + codes, codeParams);
        periodOfLines(w, period.from, period.to);
        // With one min() in the query, SQLite takes the bare columns from the
        // row holding that minimum: the partner's first line of the period.
        rows = db.sql().query(
            "SELECT l.partner_id, MIN(l.date) AS first_date, l.partner_name AS partner_name, "
            "l.entry_pk AS entry_pk, " +
                kLineSums + " FROM " + quotedName(Index::kLines) + " AS l" + w.clause() + " GROUP BY l.partner_id",
            w.params);
        for (const Json& row : rows)
            groups.push_back(Group{intOf(row, "partner_id"), textOf(row, "partner_name"), textOf(row, "first_date"),
                                   intOf(row, "entry_pk"), intOf(row, "debit"), intOf(row, "credit")});
    });
    // In the order of the partners' first lines.
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        // Compares the date text first and the entry second, so two partners who start on the same
        // date follow the order of their entries.
        return std::tie(a.firstDate, a.firstEntry) < std::tie(b.firstDate, b.firstEntry);
    });
    const MoneyScale scale = MoneyScale::branch();
    std::vector<Json> result;
    result.reserve(groups.size());
    for (const Group& g : groups) {
        const PartnerSums sums(g.debit, g.credit, scale);
        result.push_back(Json{{"partner_id", g.id},
                              {"partner_name", g.name.isEmpty() ? QStringLiteral("Unknown Partner") : g.name},
                              {"total_debit", sums.debit.toReal()},
                              {"total_credit", sums.credit.toReal()},
                              {"balance", sums.balance()}});
    }
    return result;
}

// Covers all dates, from the stored totals alone. It gives ids without names, and has no test on
// the line count, so a partner whose totals are zero can appear.
std::vector<Json> AccountingReportService::getPartnerBalances()
{
    const auto [codes, codeParams] = partnerCodes(chart());
    if (codeParams.empty()) return {};
    std::vector<Json> rows;
    reading([&](AppDatabase& db) {
        rows = db.sql().query("SELECT partner_id, SUM(debit) AS debit, SUM(credit) AS credit FROM " +
                                  quotedName(Index::kPartnerTotals) + " WHERE account_code IN " + codes +
                                  " GROUP BY partner_id ORDER BY partner_id",
                              codeParams);
    });
    const MoneyScale scale = MoneyScale::branch();
    std::vector<Json> result;
    result.reserve(rows.size());
    for (const Json& row : rows) {
        const PartnerSums sums(intOf(row, "debit"), intOf(row, "credit"), scale);
        result.push_back(Json{{"partner_id", intOf(row, "partner_id")},
                              {"total_debit", sums.debit.toReal()},
                              {"total_credit", sums.credit.toReal()},
                              {"balance", sums.balance()}});
    }
    return result;
}

AccountingReportService::LinePage AccountingReportService::accountLines(const QString& accountCode,
                                                                        const std::optional<QDateTime>& fromDate,
                                                                        const std::optional<QDateTime>& toDate,
                                                                        const std::optional<LineCursor>& after,
                                                                        int limit)
{
    const Period period = periodOf(fromDate, toDate);
    const MoneyScale scale = MoneyScale::branch();
    LinePage page;
    reading([&](AppDatabase& db) {
        long long running = 0;
        // Without a cursor this is the first page, and its balance opens at zero even when the
        // period has a start date: it is the movement within the period.
        if (after) {
            // The period up to the cursor's moment, less that moment's lines after the cursor.
            const SumsByCode before = periodSums(db.sql(), period.from, after->date, accountCode);
            for (const auto& [code, s] : before) running += s.net();
            const std::vector<Json> rest = db.sql().query(
                "SELECT " + kLineSums + " FROM " + quotedName(Index::kLines) +
                    " AS l WHERE l.account_code = ? AND l.day = ? AND l.date = ? AND l.state = 'posted' AND "
                    "(l.entry_pk, l.line_no) > (?, ?)",
                {accountCode, dayOf(after->date), after->date, after->entryPk, after->line});
            // The aggregate gives a row even when no line follows at that moment. Its null sums
            // then read as 0 and change nothing.
            if (!rest.empty()) running -= intOf(rest.front(), "debit") - intOf(rest.front(), "credit");
        }
        // The balance just before the page's first line, which is the last cumulative balance of
        // the page before.
        page.openingBalance = realAmountOf(running, scale);
        Where w;
        w.add("l.account_code = ?", {accountCode});
        w.add("l.state = 'posted'");
        periodOfLines(w, period.from, period.to);
        afterCursor(w, after);
        fillPage(db.sql(), w, limit, running, page,
                 [scale](const Json& row, long long runningUnits) { return generalLine(row, runningUnits, scale); });
    });
    return page;
}

AccountingReportService::LinePage AccountingReportService::partnerLines(long long partnerId,
                                                                        const std::optional<QDateTime>& fromDate,
                                                                        const std::optional<QDateTime>& toDate,
                                                                        const std::optional<LineCursor>& after,
                                                                        int limit)
{
    const auto [codes, codeParams] = partnerCodes(chart());
    LinePage page;
    // With no receivable or payable accounts the page stays empty and has no cursor.
    if (codeParams.empty()) return page;
    const Period period = periodOf(fromDate, toDate);
    const MoneyScale scale = MoneyScale::branch();
    reading([&](AppDatabase& db) {
        long long running = 0;
        if (after) {
            Where before;
            before.add("l.partner_id = ?", {partnerId});
            before.add("l.state = 'posted'");
            before.add("l.account_code IN " + codes, codeParams);
            periodOfLines(before, period.from, period.to);
            // The exact opposite of the test in afterCursor(), so each selected line falls either
            // in the opening balance or in what is still to be shown, not in both. The two must be
            // changed together.
            before.add("(l.day, l.date, l.entry_pk, l.line_no) <= (?, ?, ?, ?)",
                       {dayOf(after->date), after->date, after->entryPk, after->line});
            const std::vector<Json> sum =
                db.sql().query("SELECT " + kLineSums + " FROM " + quotedName(Index::kLines) + " AS l" + before.clause(),
                               before.params);
            // Here the lines are summed directly, as periodSums() groups by account and knows
            // nothing of partners.
            if (!sum.empty()) running = intOf(sum.front(), "debit") - intOf(sum.front(), "credit");
        }
        page.openingBalance = realAmountOf(running, scale);
        Where w;
        w.add("l.partner_id = ?", {partnerId});
        w.add("l.state = 'posted'");
        w.add("l.account_code IN " + codes, codeParams);
        periodOfLines(w, period.from, period.to);
        afterCursor(w, after);
        fillPage(db.sql(), w, limit, running, page, [scale](const Json& row, long long runningUnits) {
            Json line = partnerLine(row, scale);
            // Added here because partnerLine() sees a single row and not the sum that runs through
            // the page.
            line["cum_balance"] = realAmountOf(runningUnits, scale);
            return line;
        });
    });
    return page;
}

// Debit less credit whatever the account's type, so an account that builds up on the credit side
// comes out negative. A code without postings gives zero at the scale.
Money AccountingReportService::accountBalance(const QString& accountCode)
{
    const MoneyScale scale = MoneyScale::branch();
    long long units = 0;
    reading([&](AppDatabase& db) {
        // Given one code and no bounds, this reads that code's stored total and no lines.
        for (const auto& [code, s] : periodSums(db.sql(), std::nullopt, std::nullopt, accountCode)) units += s.net();
    });
    return amountOf(units, scale);
}

// Returns the rows as the query gives them: debit and credit are the stored reals, not rounded to
// the scale as in the other reports, and the reference type is null when the entry has none.
std::vector<Json> AccountingReportService::postedLinesOfDay(const QDate& day)
{
    std::vector<Json> rows;
    reading([&](AppDatabase& db) {
        rows = db.sql().query(
            "SELECT l.entry_pk, l.account_code, l.debit, l.credit, json_extract(e.data, "
            "'$.reference_type') AS reference_type FROM " +
                lineSource() + " WHERE l.day = ? AND l.state = 'posted' ORDER BY l.entry_pk, l.line_no",
            {day.toString(QStringLiteral("yyyy-MM-dd"))});
    });
    return rows;
}
