/*
 * Checks the accounting reports against a plain recalculation from the stored journal entries.
 * PlainReports reads the entries through the entry service, keeps the posted ones of a period and
 * adds them up, and expectAsPlainSums compares each report with it over several periods. The tests
 * change the entries through the service, the store and raw SQL and compare again, so the tables
 * of JournalLinesIndex have to follow every such change. Other tests pin the signs of the balance
 * sheet, the paging of ledger lines and the rebuilding of an index that no longer fits. Entries
 * are addressed by number, so the order in which seedLedger creates them matters.
 */
#include "core/accounting/accounting_report_service.h"
#include "core/accounting/journal_lines_index.h"
#include "core/data/app_database.h"
#include "ledger_fixture.h"

#include <QFile>
#include <cmath>
#include <map>

namespace {

QDateTime at(int day, int hour, int minute = 0, int ms = 0)
{
    return QDateTime(QDate(2025, 2, day), QTime(hour, minute, 0, ms));
}

// A partner's name is made from the id, so partner 5 is "P5". No label is set, which makes the
// ledgers fall back to the entry's memo.
JournalLine lineOf(const char* code, double debit, double credit, std::optional<long long> partner = std::nullopt)
{
    JournalLine l;
    l.accountCode = QString::fromLatin1(code);
    l.debit = debit;
    l.credit = credit;
    l.partnerId = partner;
    if (partner) l.partnerName = QStringLiteral("P%1").arg(*partner);
    return l;
}

JournalEntry entryOf(const QDateTime& date, const char* state, std::vector<JournalLine> lines)
{
    JournalEntry e;
    e.date = date;
    e.state = QString::fromLatin1(state);
    e.memo = QStringLiteral("memo");
    e.lines = std::move(lines);
    return e;
}

// The reports as plain sums of the rules over every stored entry.
struct PlainReports {
    std::vector<Account> accounts;
    // The ledgers below hold pointers into this vector, so it must not change once the constructor
    // has filled it.
    std::vector<JournalEntry> posted;

    PlainReports(AccountingService& accounting, JournalEntryService& entries, const std::optional<QDateTime>& from,
                 const std::optional<QDateTime>& to)
        : accounts(accounting.getAccounts())
    {
        for (const JournalEntry& e : entries.getAllEntries()) {
            if (e.state != QLatin1String("posted")) continue;
            // Both bounds are inclusive: an entry dated exactly at from or to stays in. A reversed
            // period therefore keeps nothing, since a date cannot satisfy both tests.
            if (from && e.date < *from) continue;
            if (to && e.date > *to) continue;
            posted.push_back(e);
        }
    }
    // Debit minus credit for each account code, including codes the chart lacks. Accounts that
    // live on credits come out negative here, and the reports turn the sign.
    std::map<QString, double> net() const
    {
        std::map<QString, double> sums;
        for (const auto& e : posted)
            for (const auto& l : e.lines) sums[l.accountCode] += l.debit - l.credit;
        return sums;
    }
    Json profitAndLoss() const
    {
        const auto sums = net();
        Json income = Json::array();
        Json expenses = Json::array();
        double ti = 0;
        double te = 0;
        // Walking the chart gives the rows its order and leaves out codes it lacks: the 3.3
        // debited to 7777 appears nowhere here, though the matching credit on 4000 counts as
        // income.
        for (const Account& a : accounts) {
            if (a.type != "income" && a.type != "expense") continue;
            const double n = sums.count(a.code) ? sums.at(a.code) : 0.0;
            // Skips accounts without movement and those whose debits and credits cancel out. The
            // small threshold is for the residue that adding and subtracting doubles can leave.
            if (std::abs(n) < 1e-9) continue;
            // Income is earned on the credit side, so a sale crediting 100 has a net of -100 and
            // is shown as 100. Expenses keep their sign.
            const double b = a.type == "income" ? -n : n;
            (a.type == "income" ? ti : te) += b;
            (a.type == "income" ? income : expenses).push_back({{"code", a.code}, {"name", a.name}, {"balance", b}});
        }
        return {{"income", income},
                {"expenses", expenses},
                {"total_income", ti},
                {"total_expense", te},
                {"net_profit", ti - te}};
    }
    Json balanceSheet() const
    {
        const auto sums = net();
        std::map<QString, Json> rows{{"asset", Json::array()}, {"liability", Json::array()}, {"equity", Json::array()}};
        std::map<QString, double> totals{{"asset", 0}, {"liability", 0}, {"equity", 0}};
        for (const Account& a : accounts) {
            // The grouping of account types is the service's own; a type with an empty section
            // stays off the sheet.
            const QString s = AccountingReportService::sectionOf(a.type);
            const double n = sums.count(a.code) ? sums.at(a.code) : 0.0;
            if (s.isEmpty() || std::abs(n) < 1e-9) continue;
            // Assets read as debits, liabilities and equity as credits, so a debt of 30 with a net
            // of -30 is shown as 30.
            const double b = s == "asset" ? n : -n;
            totals[s] += b;
            rows[s].push_back({{"code", a.code}, {"name", a.name}, {"type", a.type}, {"category", s}, {"balance", b}});
        }
        // The period's profit goes into the equity total but gets no row under equity, so the rows
        // alone can add up to less than the total.
        const double np = profitAndLoss()["net_profit"].get<double>();
        return {{"assets", rows["asset"]},
                {"liabilities", rows["liability"]},
                {"equity", rows["equity"]},
                {"totals",
                 {{"asset", totals["asset"]}, {"liability", totals["liability"]}, {"equity", totals["equity"] + np}}},
                {"net_profit_loss", np}};
    }
    Json generalLedger() const
    {
        // The map sorts by account code, and that is the order in which the accounts are expected.
        std::map<QString, std::vector<std::pair<const JournalEntry*, const JournalLine*>>> byCode;
        for (const auto& e : posted)
            for (const auto& l : e.lines) byCode[l.accountCode].push_back({&e, &l});
        Json out = Json::array();
        for (auto& [code, lines] : byCode) {
            // The sort has to be stable: lines of the same moment keep their stored order, and the
            // running balance of each row depends on it. The seed has two entries at 08:30 on the
            // 4th.
            std::stable_sort(lines.begin(), lines.end(),
                             [](auto& a, auto& b) { return a.first->date < b.first->date; });
            const auto it =
                std::find_if(accounts.begin(), accounts.end(), [&](const Account& a) { return a.code == code; });
            // A code missing from the chart is still reported, under id -1 and a name such as
            // "Unknown (7777)", so its amounts are not lost from the ledger.
            Json account = it == accounts.end() ? Json{{"account_id", -1},
                                                       {"account_code", code},
                                                       {"account_name", "Unknown (" + code + ")"},
                                                       {"type", "other"}}
                                                : Json{{"account_id", *it->id},
                                                       {"account_code", code},
                                                       {"account_name", it->name},
                                                       {"type", it->type}};
            Json rows = Json::array();
            // The running balance starts at zero with the first line of the period; earlier lines
            // are not carried in.
            double run = 0, d = 0, c = 0;
            for (auto [e, l] : lines) {
                run += l->debit - l->credit;
                d += l->debit;
                c += l->credit;
                rows.push_back({{"date", Time::toLocalIso(e->date)},
                                {"entry_name", e->name},
                                {"journal", e->journalName.value_or("")},
                                {"label", l->label.value_or(e->memo.value_or(""))},
                                {"partner", l->partnerName.value_or("")},
                                {"debit", l->debit},
                                {"credit", l->credit},
                                {"balance", l->debit - l->credit},
                                {"cum_balance", run}});
            }
            account["lines"] = rows;
            account["total_debit"] = d;
            account["total_credit"] = c;
            account["balance"] = run;
            out.push_back(account);
        }
        return out;
    }
    Json partnerLedger() const
    {
        // Only receivable and payable accounts make up a partner's ledger. A partner on a line of
        // another account is ignored, and so is a line without a partner.
        std::set<QString> codes;
        for (const Account& a : accounts)
            if (a.type == "receivable" || a.type == "payable") codes.insert(a.code);
        // Partners are expected in the order they first turn up in the stored entries. The map
        // alone would give them by id, so that order is kept apart.
        std::vector<long long> order;
        std::map<long long, std::vector<std::pair<const JournalEntry*, const JournalLine*>>> groups;
        for (const auto& e : posted)
            for (const auto& l : e.lines) {
                if (!codes.count(l.accountCode) || !l.partnerId) continue;
                if (!groups.count(*l.partnerId)) order.push_back(*l.partnerId);
                groups[*l.partnerId].push_back({&e, &l});
            }
        Json out = Json::array();
        for (long long id : order) {
            auto& lines = groups[id];
            // Taken before the sort, so the name comes from the partner's first stored line, which
            // need not be the earliest by date.
            const QString name = lines.front().second->partnerName.value_or("Unknown Partner");
            std::stable_sort(lines.begin(), lines.end(),
                             [](auto& a, auto& b) { return a.first->date < b.first->date; });
            Json rows = Json::array();
            double d = 0, c = 0;
            for (auto [e, l] : lines) {
                d += l->debit;
                c += l->credit;
                rows.push_back({{"date", Time::toLocalIso(e->date)},
                                {"entry_name", e->name},
                                {"account_code", l->accountCode},
                                {"label", l->label.value_or(e->memo.value_or(""))},
                                {"debit", l->debit},
                                {"credit", l->credit},
                                {"partner_id", id}});
            }
            out.push_back({{"partner_id", id},
                           {"partner_name", name},
                           {"lines", rows},
                           {"total_debit", d},
                           {"total_credit", c},
                           {"balance", d - c}});
        }
        return out;
    }
};

// Equal, numbers within a millionth.
void expectSame(const Json& actual, const Json& expected, const std::string& path = "")
{
    // Numbers are compared before types, because a whole number and a double of the same value
    // have different JSON types. The tolerance allows for sums added up in another order.
    if (expected.is_number() && actual.is_number()) {
        EXPECT_NEAR(actual.get<double>(), expected.get<double>(), 1e-6) << path;
        return;
    }
    ASSERT_EQ(actual.type(), expected.type()) << path << ": " << actual.dump() << " vs " << expected.dump();
    if (expected.is_object()) {
        // Equal sizes together with each expected key being present mean that the key sets are the
        // same. The presence check must also come before the lookup, as indexing a const object
        // with a missing key is undefined.
        ASSERT_EQ(actual.size(), expected.size()) << path << ": " << actual.dump() << " vs " << expected.dump();
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            ASSERT_TRUE(actual.contains(it.key())) << path << "." << it.key();
            expectSame(actual[it.key()], it.value(), path + "." + it.key());
        }
    } else if (expected.is_array()) {
        ASSERT_EQ(actual.size(), expected.size()) << path << ": " << actual.dump() << " vs " << expected.dump();
        for (std::size_t i = 0; i < expected.size(); ++i)
            expectSame(actual[i], expected[i], path + "[" + std::to_string(i) + "]");
    } else {
        EXPECT_EQ(actual, expected) << path;
    }
}

// Wraps a report's rows as one JSON array, so that an empty report compares equal to an empty
// array.
Json listOf(const std::vector<Json>& rows) { return Json(rows); }

}  // namespace

class AccountingReports : public LedgerFixture {
protected:
    AccountingReportService reports{store, accounting};

    // Customer 5 and supplier 9 across three days, one entry in the future,
    // drafts and a cancelled one beside the posted entries, a line on a code
    // the chart lacks and an owner's capital.
    void seedLedger()
    {
        // The entries below are numbered from 1 in the order they are created: 2 is the sale to
        // the customer, 4 the supplier's expense, 5 the draft, 6 the cancelled one and 7 the
        // payment to the supplier.
        seed();
        entries.createEntry(entryOf(at(3, 9), "posted", {lineOf("1000", 1000, 0), lineOf("9999", 0, 1000)}));
        entries.createEntry(entryOf(
            at(3, 12), "posted", {lineOf("1100", 115, 0, kCustomer), lineOf("4000", 0, 100), lineOf("2200", 0, 15)}));
        entries.createEntry(
            entryOf(at(4, 8, 30), "posted", {lineOf("1000", 115, 0), lineOf("1100", 0, 115, kCustomer)}));
        entries.createEntry(
            entryOf(at(4, 8, 30), "posted", {lineOf("6100", 40.1, 0), lineOf("2000", 0, 40.1, kSupplier)}));
        entries.createEntry(entryOf(at(4, 17), "draft", {lineOf("1000", 7, 0), lineOf("4000", 0, 7)}));
        entries.createEntry(entryOf(at(5, 10), "cancel", {lineOf("1000", 9, 0), lineOf("4000", 0, 9)}));
        entries.createEntry(
            entryOf(at(5, 11), "posted", {lineOf("2000", 20.05, 0, kSupplier), lineOf("1000", 0, 20.05)}));
        entries.createEntry(entryOf(at(6, 10), "posted", {lineOf("7777", 3.3, 0), lineOf("4000", 0, 3.3)}));
        // Lies after every upper bound used below, so only the periods without an end include it.
        entries.createEntry(entryOf(QDateTime(QDate(2030, 1, 1), QTime(0, 0)), "posted",
                                    {lineOf("1001", 50, 0), lineOf("1100", 0, 50, kCustomer)}));
    }

    void expectAsPlainSums()
    {
        using Bound = std::optional<QDateTime>;
        // Each period is a pair of bounds, with nullopt for an open side. The seeded dates fall on
        // some of the bounds themselves, which is where a wrong comparison would show.
        const std::vector<std::pair<Bound, Bound>> periods = {
            {std::nullopt, std::nullopt},
            {at(4, 8, 30), std::nullopt},                                      // from a moment that has lines
            {std::nullopt, at(4, 8, 30)},                                      // up to it
            {at(3, 12), at(5, 11)},                                            // both bounds on lines, inside days
            {at(4, 8, 30, 1), at(5, 10, 59, 999)},                             // a millisecond past and before
            {at(4, 0), QDateTime(QDate(2025, 2, 4), QTime(23, 59, 59, 999))},  // one whole day
            {at(6, 0), at(3, 0)},                                              // a reversed period
        };
        for (const auto& [from, to] : periods) {
            SCOPED_TRACE((from ? Time::toLocalIso(*from) : QStringLiteral("-")).toStdString() + " .. " +
                         (to ? Time::toLocalIso(*to) : QStringLiteral("-")).toStdString());
            const PlainReports plain(accounting, entries, from, to);
            expectSame(reports.getProfitAndLoss(from, to), plain.profitAndLoss());
            expectSame(listOf(reports.getGeneralLedger(from, to)), plain.generalLedger());
            expectSame(listOf(reports.getPartnerLedger(from, to)), plain.partnerLedger());
            // The totals report must equal the general ledger with the lines taken out, in the
            // same order and with the same accounts.
            Json totals = plain.generalLedger();
            for (Json& account : totals) account.erase("lines");
            expectSame(listOf(reports.getGeneralLedgerTotals(from, to)), totals);
            // A balance sheet has an end date but no start, so it is compared only for the periods
            // that are open at the beginning.
            if (!from) expectSame(reports.getBalanceSheet(to), plain.balanceSheet());
        }
    }
};

TEST_F(AccountingReports, FollowThePlainSumsAfterEveryKindOfWrite)
{
    seedLedger();
    // The writes build on one another in this order, each starting from what the one before left.
    // The first does nothing, because seedLedger has already done the creating.
    const std::vector<std::pair<const char*, std::function<void()>>> writes = {
        {"create", [] {}},
        {"post", [&] { ASSERT_TRUE(entries.postEntry(5)); }},
        {"cancel", [&] { ASSERT_TRUE(entries.cancelEntry(2)); }},
        {"reset", [&] { ASSERT_TRUE(entries.resetToDraft(4)); }},
        {"update",
         [&] {
             // The entry reset to draft above is rewritten and posted again.
             JournalEntry e = *entries.getEntryById(4);
             // The rewrite changes accounts, partner, amount and date at once: 40.1 on 6100 and
             // 2000 on the 4th becomes 60.7 on 1000 and 1100 on the 6th. Sums left over from the
             // old lines would show in the comparison.
             e.lines = {lineOf("1000", 60.7, 0), lineOf("1100", 0, 60.7, kSupplier)};
             e.date = at(6, 12);
             ASSERT_TRUE(entries.updateEntry(4, e));
             ASSERT_TRUE(entries.postEntry(4));
         }},
        {"delete", [&] { ASSERT_TRUE(entries.deleteEntry(7)); }},
        {"whole-table write",
         [&] {
             // Goes past the entry service and replaces all rows at once, with one entry gone and
             // the customer's lines moved to partner 77. The partner's name in those lines stays
             // as it was.
             std::vector<Json> rows = store.readTable(JournalEntryService::kTable);
             rows.erase(rows.begin());
             for (Json& row : rows)
                 for (Json& line : row["lines"])
                     if (line.value("partner_id", Json()) == kCustomer) line["partner_id"] = 77;
             store.writeTable(JournalEntryService::kTable, rows);
         }},
        {"restore",
         [&] {
             std::vector<Json> rows = store.readTable(JournalEntryService::kTable);
             // Of the nine seeded entries one was deleted and one erased, so seven are left and
             // the cut keeps three. The first is then marked posted, whatever its state was, so
             // the snapshot differs from the table in state as well as in length.
             rows.resize(3);
             rows[0]["state"] = "posted";
             const QString path = home.path() + "/entries_snapshot.json";
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(QByteArray::fromStdString(Json(rows).dump()));
             // Closed before the restore, so that the buffered bytes are in the file when the
             // store reads it.
             file.close();
             EXPECT_EQ(store.restoreTableVersion(JournalEntryService::kTable, path), 3u);
         }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        // The comparison follows each write and not just the last, so a mismatch is reported under
        // the name of the write that caused it.
        write();
        expectAsPlainSums();
    }
    // Taking every entry away leaves no total behind.
    store.writeTable(JournalEntryService::kTable, {});
    // The tables must hold no rows at all: a day or total that merely came down to zero and stayed
    // behind would fail here.
    store.withDatabase([](AppDatabase& db) {
        for (const char* table : {JournalLinesIndex::kLines, JournalLinesIndex::kAccountDays,
                                  JournalLinesIndex::kAccountTotals, JournalLinesIndex::kPartnerTotals})
            EXPECT_EQ(db.sql().query(std::string("SELECT COUNT(*) AS n FROM ") + table).front()["n"], 0) << table;
    });
}

TEST_F(AccountingReports, BalancedBooksShowAssetsEqualToLiabilitiesAndEquityEachInTheOwnersSign)
{
    seed();
    entries.createEntry(entryOf(at(3, 9), "posted", {lineOf("1000", 1000, 0), lineOf("9999", 0, 1000)}));
    entries.createEntry(entryOf(at(3, 10), "posted", {lineOf("1000", 200, 0), lineOf("4000", 0, 200)}));
    entries.createEntry(entryOf(at(3, 11), "posted", {lineOf("6100", 50, 0), lineOf("1000", 0, 50)}));
    entries.createEntry(entryOf(at(3, 12), "posted", {lineOf("6100", 30, 0), lineOf("2000", 0, 30, kSupplier)}));
    const Json sheet = reports.getBalanceSheet();
    // Cash is 1000 paid in plus 200 from the sale less 50 spent, which makes 1150. The other 30 of
    // expense is still owed and does not touch it.
    EXPECT_DOUBLE_EQ(sheet["totals"]["asset"].get<double>(), 1150);
    // What is owed and what the owner put in read as credits, positive.
    EXPECT_DOUBLE_EQ(sheet["totals"]["liability"].get<double>(), 30);
    EXPECT_DOUBLE_EQ(sheet["liabilities"][0]["balance"].get<double>(), 30);
    EXPECT_DOUBLE_EQ(sheet["equity"][0]["balance"].get<double>(), 1000);
    // Income of 200 less expenses of 50 and 30 leaves 120, and with the owner's 1000 that makes
    // the equity total of 1120. Adding the 30 owed gives 1150, the assets.
    EXPECT_DOUBLE_EQ(sheet["net_profit_loss"].get<double>(), 120);
    EXPECT_DOUBLE_EQ(sheet["totals"]["equity"].get<double>(), 1120);
    EXPECT_DOUBLE_EQ(sheet["totals"]["asset"].get<double>(),
                     sheet["totals"]["liability"].get<double>() + sheet["totals"]["equity"].get<double>());
}

TEST_F(AccountingReports, PagesOfAnAccountOrPartnerRunOnFromTheLinesBeforeThem)
{
    seed();
    // Days and hours repeat out of step, so the stored order is not the order by date and several
    // lines share a moment. Eight lines on 1100 fall in the period below: one on the 3rd, four on
    // the 4th and three on the 5th. In pages of three, both page breaks land between lines of the
    // same moment, where a cursor that knew only the date would skip or repeat some.
    for (int i = 0; i < 7; ++i) {
        entries.createEntry(entryOf(at(3 + i % 3, 9 + i % 2), "posted",
                                    {lineOf("1100", 10.1 + i, 0, kCustomer), lineOf("4000", 0, 10.1 + i)}));
        entries.createEntry(
            entryOf(at(3 + i % 3, 9), "posted", {lineOf("1000", 10.1 + i, 0), lineOf("1100", 0, 10.1 + i, kCustomer)}));
    }
    const auto from = std::optional<QDateTime>(at(3, 10));
    const auto to = std::optional<QDateTime>(at(5, 9));
    // Every line on 1100 belongs to the customer, so this one list is what both the account's and
    // the partner's pages must add up to.
    Json whole;
    for (const Json& account : reports.getGeneralLedger(from, to)) {
        if (account["account_code"] == "1100") whole = account["lines"];
    }
    ASSERT_FALSE(whole.empty());

    for (const bool byPartner : {false, true}) {
        SCOPED_TRACE(byPartner ? "partner" : "account");
        std::optional<AccountingReportService::LineCursor> cursor;
        Json paged = Json::array();
        int pages = 0;
        do {
            const auto page = byPartner ? reports.partnerLines(kCustomer, from, to, cursor, 3)
                                        : reports.accountLines("1100", from, to, cursor, 3);
            // A page opens with the balance the previous one closed on. The first page has none
            // before it and is checked through its running balances further down.
            if (!paged.empty()) {
                EXPECT_NEAR(page.openingBalance, paged.back()["cum_balance"].get<double>(), 1e-9);
            }
            for (const Json& line : page.lines) paged.push_back(line);
            cursor = page.next;
            // The page count stops a cursor that never runs out, so that the size check fails
            // instead of the test hanging.
            ++pages;
        } while (cursor && pages < 20);
        ASSERT_EQ(paged.size(), whole.size());
        for (std::size_t i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(paged[i]["entry_name"], whole[i]["entry_name"]);
            EXPECT_NEAR(paged[i]["cum_balance"].get<double>(), whole[i]["cum_balance"].get<double>(), 1e-9);
        }
    }
}

TEST_F(AccountingReports, LinesWrittenOutsideTheTriggersAreRebuiltAndStayOutOfBackups)
{
    seedLedger();
    (void)reports.getBalanceSheet();  // the lines are in place
    store.withDatabase([](AppDatabase& db) {
        // Without its trigger the delete below takes the entry away and leaves its lines in the
        // index. The two disagree, and isCurrent has to notice.
        db.sql().exec("DROP TRIGGER journal_entries__lines_delete");
        db.sql().exec("DELETE FROM journal_entries WHERE pk = 2");
        EXPECT_FALSE(JournalLinesIndex::isCurrent(db));
        // After ensure the index must be current again without any write through the entry
        // service.
        JournalLinesIndex::ensure(db);
        EXPECT_TRUE(JournalLinesIndex::isCurrent(db));
        // Names with a double underscore must not be among the tables the database lists.
        for (const std::string& name : db.tableNames()) EXPECT_EQ(name.find("__"), std::string::npos) << name;
    });
    // Being current is not enough: the rebuilt sums must also match the entries that remain, now
    // without number 2, in every period.
    expectAsPlainSums();
}
