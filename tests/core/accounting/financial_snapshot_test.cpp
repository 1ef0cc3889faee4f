/*
 * Checks the daily financial snapshot from ledger entries to the stored outbox event. Entries are
 * created through the entry service, snapshot computes the figures for a given moment, and emit
 * stores the same kind of payload as a pending event that is read back from the database. Running
 * balances cover earlier days too, while the today figures cover one local day, so cases that
 * share a ledger must empty its tables first or count what is already there.
 */
#include "core/accounting/accounting_report_service.h"
#include "core/accounting/financial_snapshot_service.h"
#include "core/cloud_seams/outbox_service.h"
#include "core/data/database_service.h"
#include "core/data/sqlite_database.h"
#include "ledger_fixture.h"
#include "support/branch_scale.h"
#include "support/local_zone.h"

#include <QTimeZone>

namespace {

// Accounts are named by code alone, and a line without a partner leaves the partner id empty.
JournalLine snapshotLine(const char* code, double debit, double credit, std::optional<long long> partner = {})
{
    JournalLine l;
    l.accountCode = QString::fromLatin1(code);
    l.debit = debit;
    l.credit = credit;
    l.partnerId = partner;
    return l;
}

// One ledger entry relative to the fixture's current time: daysAgo 0 falls on the day of the
// snapshot, 1 on the day before.
struct SnapshotEntry {
    int daysAgo = 0;
    const char* state = "posted";
    const char* referenceType = "payment";
    std::vector<JournalLine> lines;
};

struct SnapshotCase {
    const char* name;
    std::vector<SnapshotEntry> entries;
    Json expected;  // the figures that are not 0
};

// Lists the numeric figures only; snapshot_date is text and is checked apart from them.
const Json kFigureKeys = {"cash_balance", "today_revenue",  "today_cash",   "today_card",
                          "today_other",  "customer_debit", "vendor_credit"};

}  // namespace

// The references name services inside the fixture's graph. The base class is constructed first, so
// the graph exists when they are bound.
class FinancialSnapshot : public LedgerFixture {
protected:
    DatabaseService& legacy = graph.legacyDatabase;
    OutboxService& outbox = graph.outbox;
    AccountingReportService& reports = graph.accountingReports;
    FinancialSnapshotService& snapshots = graph.financialSnapshots;

    void add(const SnapshotEntry& e)
    {
        JournalEntry entry;
        entry.date = now.addDays(-e.daysAgo);
        entry.state = QString::fromLatin1(e.state);
        entry.referenceType = QString::fromLatin1(e.referenceType);
        entry.lines = e.lines;
        entries.createEntry(entry);
    }

    // Reads the event table directly, so status and attempt count are seen as stored. The query
    // sets no order, which is enough while a case stores a single event.
    std::vector<Json> events()
    {
        return legacy.withDatabase([](SqliteDatabase& db) {
            return db.query("SELECT event_type, payload, status, attempt_count FROM outbox_events");
        });
    }
};

TEST_F(FinancialSnapshot, FiguresFollowTheAccountTypesAndTheLocalDay)
{
    // Paying a customer back lowers today_cash by 40, but paying a supplier leaves it at 0 and
    // moves only cash_balance. Yesterday's 10 is in the balance and not in today's figures, and
    // draft and cancelled entries count nowhere. Of the bank accounts, 10201 and 1001 make up
    // today_card, 4 + 5 = 9, while 10301 goes to today_other. Tax stays out of revenue: 115 owed,
    // 100 earned.
    const std::vector<SnapshotCase> cases = {
        {"customer payment",
         {{0, "posted", "payment", {snapshotLine("1000", 100, 0), snapshotLine("1100", 0, 100, kCustomer)}}},
         {{"cash_balance", 100}, {"today_cash", 100}, {"customer_debit", -100}}},
        {"money paid back to a customer",
         {{0, "posted", "payment", {snapshotLine("1000", 0, 40), snapshotLine("1100", 40, 0, kCustomer)}}},
         {{"cash_balance", -40}, {"today_cash", -40}, {"customer_debit", 40}}},
        {"supplier payment",
         {{0, "posted", "payment", {snapshotLine("1000", 0, 70), snapshotLine("2000", 70, 0, kSupplier)}}},
         {{"cash_balance", -70}, {"vendor_credit", 70}}},
        {"yesterday, and today's draft and cancelled",
         {{1, "posted", "manual", {snapshotLine("1000", 10, 0), snapshotLine("4000", 0, 10)}},
          {0, "draft", "manual", {snapshotLine("1000", 5, 0), snapshotLine("4000", 0, 5)}},
          {0, "cancel", "manual", {snapshotLine("1000", 6, 0), snapshotLine("4000", 0, 6)}}},
         {{"cash_balance", 10}}},
        {"bank accounts by code",
         {{0,
           "posted",
           "pos_order",
           {snapshotLine("10301", 3, 0), snapshotLine("10201", 4, 0), snapshotLine("1001", 5, 0),
            snapshotLine("4000", 0, 12)}}},
         {{"cash_balance", 0}, {"today_other", 3}, {"today_card", 9}, {"today_revenue", 12}}},
        {"a sale on account with its tax",
         {{0,
           "posted",
           "pos_order",
           {snapshotLine("1100", 115, 0, kCustomer), snapshotLine("4000", 0, 100), snapshotLine("2200", 0, 15)}}},
         {{"today_revenue", 100}, {"customer_debit", 115}}},
        {"vendors and customers each by their sign",
         {{3,
           "posted",
           "manual",
           {snapshotLine("2000", 0, 30, kSupplier), snapshotLine("2000", 10, 0, 12), snapshotLine("1100", 25, 0, 13),
            snapshotLine("1100", 0, 5, kCustomer), snapshotLine("6100", 0, 0)}}},
         {{"vendor_credit", 40}, {"customer_debit", 20}}},
    };
    for (const SnapshotCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The balances add up all posted entries, so each case starts from emptied tables. Seeding
        // comes after the clearing because it writes the accounts and partners that the lines
        // refer to.
        store.writeTable(JournalEntryService::kTable, {});
        store.writeTable("partners", {});
        store.writeTable("account_account", {});
        seed();
        accounting.createAccount(Account::made("10301", "Wallet", "bank"));
        accounting.createAccount(Account::made("10201", "Card", "bank"));
        // 12 a delivery contractor, 13 a record without the customer flag.
        store.appendRecords("partners", {Json{{"id", 12}, {"name", "Rider"}, {"is_customer", 0}, {"is_contractor", 1}},
                                         Json{{"id", 13}, {"name", "Walk-in"}}});
        for (const SnapshotEntry& e : c.entries) add(e);
        const Json payload = snapshots.snapshot(now);
        EXPECT_EQ(payload["snapshot_date"], "2025-03-01");
        for (const Json& key : kFigureKeys) {
            const std::string k = key.get<std::string>();
            // A figure the case does not list is expected to be 0, so an amount that lands in the
            // wrong figure fails too.
            EXPECT_NEAR(payload[k].get<double>(), c.expected.value(k, 0.0), 1e-9) << k;
        }
    }
}

// A day of many small sales: the figures add the lines' units exactly.
TEST_F(FinancialSnapshot, TodaysFiguresAddManySmallLinesExactly)
{
    seed();
    struct Case {
        int decimals;
        double unit;
        double thousandUnits;
    };
    // The ledger is not cleared between the cases, so the expected sum grows: 1000 x 0.01 = 10
    // first, then 1000 x 0.001 = 1 more, 11 in all.
    double before = 0;
    for (const Case& c : {Case{2, 0.01, 10.0}, Case{3, 0.001, 1.0}}) {
        SCOPED_TRACE(testing::Message() << c.decimals << " decimals");
        const BranchScale scale(c.decimals);
        SnapshotEntry sales{0, "posted", "pos_order", {}};
        for (int i = 0; i < 1000; ++i) {
            sales.lines.push_back(snapshotLine("1000", c.unit, 0));
            sales.lines.push_back(snapshotLine("4000", 0, c.unit));
        }
        add(sales);
        before += c.thousandUnits;
        const Json payload = snapshots.snapshot(now);
        // Compared exactly and not within a tolerance: adding 0.01 a thousand times as doubles
        // drifts away from 10, and that drift is what must not show.
        EXPECT_EQ(payload["today_revenue"].get<double>(), before);
        EXPECT_EQ(payload["today_cash"].get<double>(), before);
        EXPECT_EQ(payload["cash_balance"].get<double>(), before);
    }
}

TEST_F(FinancialSnapshot, TheDateIsTheLocalDayTheFiguresCover)
{
    struct Case {
        const char* zone;
        QTime at;
    };
    // Near midnight the UTC day is another one: east of UTC the day before, west of it the day after.
    for (const Case& c :
         {Case{"Asia/Riyadh", QTime(1, 30)}, Case{"America/New_York", QTime(22, 30)}, Case{"UTC", QTime(12, 0)}}) {
        SCOPED_TRACE(c.zone);
        const LocalZone zone(c.zone);
        // Riyadh at 01:30 is 22:30 UTC on 28 February, and New York at 22:30 is 03:30 UTC on 2
        // March. A date taken from UTC would be wrong in both, while the local day is 1 March in
        // all three cases.
        const QDateTime at(QDate(2025, 3, 1), c.at, QTimeZone(c.zone));
        Clock::setFixed(at);
        store.writeTable(JournalEntryService::kTable, {});
        store.writeTable("account_account", {});
        seed();
        // 30 sold 45 minutes earlier, the same local day, and 7 the local day before.
        for (const auto& [when, amount] : {std::pair{at.addSecs(-45 * 60), 30.0}, std::pair{at.addDays(-1), 7.0}}) {
            JournalEntry entry;
            entry.date = when;
            entry.state = QStringLiteral("posted");
            entry.referenceType = QStringLiteral("manual");
            entry.lines = {snapshotLine("1000", amount, 0), snapshotLine("4000", 0, amount)};
            entries.createEntry(entry);
        }
        const Json payload = snapshots.snapshot(at);
        EXPECT_EQ(payload["snapshot_date"], "2025-03-01");
        EXPECT_DOUBLE_EQ(payload["today_revenue"].get<double>(), 30);
    }
}

TEST_F(FinancialSnapshot, PartnerOnBothSidesCountsInBothAndTheEventIsStoredPending)
{
    seed();
    store.appendRecords("partners", {Json{{"id", 20}, {"name", "Both"}, {"is_customer", 1}, {"is_supplier", 1}}});
    // A single payable line of 50 for a partner with both flags feeds two figures: -50 in
    // customer_debit, as debit minus credit, and 50 in vendor_credit.
    add({0, "posted", "manual", {snapshotLine("1000", 50, 0), snapshotLine("2000", 0, 50, 20)}});
    snapshots.emit();
    const std::vector<Json> stored = events();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["event_type"], FinancialSnapshotService::kEventType);
    EXPECT_EQ(stored[0]["status"], "pending");
    EXPECT_EQ(stored[0]["attempt_count"], 0);
    const Json payload = Json::parse(stored[0]["payload"].get<std::string>());
    std::vector<std::string> keys;
    for (auto it = payload.begin(); it != payload.end(); ++it) keys.push_back(it.key());
    // The order of the keys is part of the check. The date comes first, which sorting by name
    // would not give, so the payload has to keep its insertion order.
    EXPECT_EQ(keys, (std::vector<std::string>{"snapshot_date", "cash_balance", "today_revenue", "today_cash",
                                              "today_card", "today_other", "customer_debit", "vendor_credit"}));
    EXPECT_DOUBLE_EQ(payload["customer_debit"].get<double>(), -50);
    EXPECT_DOUBLE_EQ(payload["vendor_credit"].get<double>(), 50);
    EXPECT_DOUBLE_EQ(payload["cash_balance"].get<double>(), 50);
}

TEST_F(FinancialSnapshot, WithoutAccountsTheLedgerFiguresAreZeroAndAFailedReadWritesNothing)
{
    store.writeTable("account_account", {});
    // With no accounts the event is still written, with each figure at 0; an empty chart is a
    // valid state, unlike the unreadable one below.
    snapshots.emit();
    ASSERT_EQ(events().size(), 1u);
    const Json payload = Json::parse(events()[0]["payload"].get<std::string>());
    for (const Json& key : kFigureKeys) EXPECT_EQ(payload[key.get<std::string>()], 0.0);

    // An account record that cannot be read: no snapshot of zeros or part sums.
    store.writeTable("account_account",
                     {Json{{"id", 1}, {"code", Json::object()}, {"name", "Cash"}, {"type", "cash"}}});
    // The failed read does not throw out of emit. It shows only in the event count, which stays at
    // 1.
    snapshots.emit();
    EXPECT_EQ(events().size(), 1u);
}
