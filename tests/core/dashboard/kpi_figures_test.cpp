/*
 * Runs the accounting key figures over small ledgers built through the journal entry service and
 * compares them with sums worked out by hand. Entries and partners go in through two fixture
 * helpers, and the figures are then read from the same object graph. Other tests cover the set-up
 * check over partner flags and payment methods, the snapshot event as it is stored in the outbox
 * table, and the text form of an amount. The ledger tests create the default accounts first, since
 * the cash balance throws without them.
 */
#include "core/accounting/accounting_service.h"
#include "core/accounting/journal_entry_service.h"
#include "core/cloud_seams/outbox_service.h"
#include "core/common/pos_error.h"
#include "core/data/database_service.h"
#include "core/data/sqlite_database.h"
#include "dashboard_fixture.h"
#include "support/local_zone.h"

#include <QTimeZone>

namespace {

// Builds one side of an entry. Without a partner the line moves its account but no partner's
// balance.
JournalLine kpiLine(const char* code, double debit, double credit, std::optional<long long> partner = {})
{
    JournalLine l;
    l.accountCode = QString::fromLatin1(code);
    l.debit = debit;
    l.credit = credit;
    l.partnerId = partner;
    return l;
}

struct KpiFiguresTest : DashboardTest {
    // A reference, not a copy, so the figures read the same graph that entry() writes through.
    KpiFigures& kpis = graph.kpiFigures;

    void entry(const QDateTime& date, const char* state, std::vector<JournalLine> lines)
    {
        JournalEntry e;
        e.date = date;
        e.state = QString::fromLatin1(state);
        e.referenceType = QStringLiteral("manual");
        e.lines = std::move(lines);
        graph.journalEntries.createEntry(e);
    }
    // Takes the flags by value, so adding id and name leaves the caller's object alone. The row
    // goes straight into the store, which lets a test choose exactly which flags are present.
    void partner(long long id, Json flags)
    {
        flags["id"] = id;
        flags["name"] = "Partner " + std::to_string(id);
        store.appendRecords("partners", {flags});
    }
};

// One ledger read by the four figures: the cash account of the default
// chart, partners of every kind, entries of other states and of yesterday.
TEST_F(KpiFiguresTest, TheFourFiguresOfOneLedger)
{
    // Supplies the accounts behind codes such as 1000 and 4000 that the entries below refer to.
    graph.accounting.initDefaultData();
    partner(5, {{"is_customer", 1}});
    partner(6, {{"is_customer", 1}});
    partner(9, {{"is_customer", 0}, {"is_supplier", 1}});
    partner(10, {{"is_customer", 0}, {"is_supplier", true}});
    partner(11, {{"is_customer", 0}, {"is_contractor", 1}});
    partner(12, {{"is_customer", 1}, {"is_supplier", 1}});  // counts in both
    const QDateTime today = kNow.addSecs(-2 * kHour);
    // A sale of 500 on account to 5, half paid in cash.
    entry(today, "posted", {kpiLine("1100", 500, 0, 5), kpiLine("4000", 0, 500)});
    entry(today, "posted", {kpiLine("1000", 250, 0), kpiLine("1100", 0, 250, 5)});
    // 6 paid 200 ahead: its -200 lowers the debit.
    entry(today, "posted", {kpiLine("1000", 200, 0), kpiLine("1100", 0, 200, 6)});
    // Bills of 300 from 9 and 40 from 11; 10 was paid 200 ahead.
    entry(today.addDays(-3), "posted", {kpiLine("1500", 300, 0), kpiLine("2000", 0, 300, 9)});
    entry(today.addDays(-3), "posted", {kpiLine("1500", 40, 0), kpiLine("2000", 0, 40, 11)});
    entry(today.addDays(-2), "posted", {kpiLine("2000", 200, 0, 10), kpiLine("1000", 0, 200)});
    // 12 owes 30 and is owed 10.
    entry(today, "posted", {kpiLine("1100", 30, 0, 12), kpiLine("4000", 0, 30)});
    entry(today, "posted", {kpiLine("1500", 10, 0), kpiLine("2000", 0, 10, 12)});
    // A refund booked on the income account lowers today's revenue.
    entry(today, "posted", {kpiLine("4000", 20, 0), kpiLine("1000", 0, 20)});
    // Nothing of these counts: a draft, a cancelled entry, yesterday at 23:59 (for the revenue).
    entry(today, "draft", {kpiLine("1000", 999, 0), kpiLine("4000", 0, 999)});
    entry(today, "cancel", {kpiLine("1000", 888, 0), kpiLine("4000", 0, 888)});
    // Yesterday's 70 still belongs to the cash balance, which has no date limit here, but not to
    // today's revenue.
    entry(QDateTime(kNow.date().addDays(-1), QTime(23, 59)), "posted",
          {kpiLine("1000", 70, 0), kpiLine("4000", 0, 70)});

    // Account 1000 gives 250 + 200 - 200 - 20 + 70 = 300; the draft 999 and the cancelled 888
    // leave no trace.
    EXPECT_DOUBLE_EQ(kpis.cashBalance(), 250 + 200 - 200 - 20 + 70);
    // Partner 5 owes 500 - 250 = 250, 6 stands at -200, and 12 enters with the net of both its
    // accounts, 30 - 10 = 20, so the result is 70.
    EXPECT_DOUBLE_EQ(kpis.customerDebit(), 250 - 200 + (30 - 10));
    // 9: -300, 10: +200, 11: -40, 12: +20: the sum's absolute value, not the sum of each one's.
    EXPECT_DOUBLE_EQ(kpis.vendorCredit(), 120);
    // Credits less debits on the income account for the local day: 500 + 30 - 20 = 510. The 450
    // received in cash today adds nothing, as those entries do not touch account 4000.
    EXPECT_DOUBLE_EQ(kpis.todayRevenue(kNow), 500 + 30 - 20);
}

// One vendor was paid 300 ahead and the other is owed 500. The balances offset each other before
// the sign is dropped, so the figure is 200 and not 800.
TEST_F(KpiFiguresTest, AVendorCreditIsTheAbsoluteValueOfTheSum)
{
    graph.accounting.initDefaultData();
    partner(9, {{"is_customer", 0}, {"is_supplier", 1}});
    partner(10, {{"is_customer", 0}, {"is_supplier", 1}});
    entry(kNow, "posted", {kpiLine("2000", 300, 0, 9), kpiLine("1000", 0, 300)});
    entry(kNow, "posted", {kpiLine("1500", 500, 0), kpiLine("2000", 0, 500, 10)});
    EXPECT_DOUBLE_EQ(kpis.vendorCredit(), 200);  // +300 and -500
}

TEST_F(KpiFiguresTest, WithoutAccountsTheCashBalanceFailsAndTheOthersAreZero)
{
    // A missing cash account is reported as an error, while the other three figures treat an empty
    // ledger as 0.
    EXPECT_THROW(kpis.cashBalance(), PosError);
    EXPECT_DOUBLE_EQ(kpis.customerDebit(), 0);
    EXPECT_DOUBLE_EQ(kpis.vendorCredit(), 0);
    EXPECT_DOUBLE_EQ(kpis.todayRevenue(kNow), 0);
}

TEST_F(KpiFiguresTest, TheSetUpCheckReadsTheFlagsAsPartnersDo)
{
    // The expected flags are positional: payment methods, customers, suppliers. When methods is
    // true the loop stores a single inactive payment method.
    struct Case {
        const char* name;
        std::vector<Json> partners;
        bool methods;
        KpiFigures::Configuration expected;
    };
    // The two flags have different defaults: a partner without is_customer counts as a customer,
    // but one without is_supplier does not count as a supplier. Text flags are read whatever their
    // case, so "TRUE" works like "true".
    const std::vector<Case> cases = {
        {"a new till", {}, false, {false, false, false}},
        {"an inactive method counts", {}, true, {true, false, false}},
        {"contractors are no suppliers", {{{"is_customer", 0}, {"is_contractor", 1}}}, false, {false, false, false}},
        {"a partner without the customer flag is a customer", {{{"name", "Walk-in"}}}, false, {false, true, false}},
        {"flags stored as text and booleans",
         {{{"is_customer", "true"}}, {{"is_customer", false}, {"is_supplier", "TRUE"}}},
         false,
         {false, true, true}},
        {"a supplier only", {{{"is_customer", 0}, {"is_supplier", 1}}}, false, {false, false, true}},
    };
    for (const Case& c : cases) {
        // All cases share one store, so both tables are emptied first; otherwise a customer from
        // one case would make the next report hasCustomers.
        store.writeTable("partners", {});
        store.writeTable("payment_methods", {});
        long long id = 1;
        // Copied on purpose of the id: the case list is const, and each stored partner needs its
        // own number.
        for (Json p : c.partners) {
            p["id"] = id++;
            store.appendRecords("partners", {p});
        }
        if (c.methods) store.appendRecords("payment_methods", {Json{{"id", 1}, {"name", "Old"}, {"active", false}}});
        const KpiFigures::Configuration got = kpis.configuration();
        EXPECT_EQ(got.hasPaymentMethods, c.expected.hasPaymentMethods) << c.name;
        EXPECT_EQ(got.hasCustomers, c.expected.hasCustomers) << c.name;
        EXPECT_EQ(got.hasSuppliers, c.expected.hasSuppliers) << c.name;
    }
}

// The payload carries the local day of its figures, which near midnight is not the UTC one.
TEST_F(KpiFiguresTest, TheSnapshotEventIsWrittenWithItsPayload)
{
    const LocalZone zone("Asia/Riyadh");
    // Half past midnight in Riyadh, at UTC+3, is 21:30 on 9 March in UTC, so a payload dated by
    // UTC would carry the wrong day.
    const QDateTime justAfterMidnight(QDate(2026, 3, 10), QTime(0, 30), QTimeZone("Asia/Riyadh"));
    // The values are positional: cash balance, today's revenue, customer debit, vendor credit, as
    // the payload keys below show.
    kpis.writeSnapshot({1250.5, 80, -20, 180}, justAfterMidnight);
    const std::vector<Json> events = graph.legacyDatabase.withDatabase(
        [](SqliteDatabase& db) { return db.query("SELECT event_type, payload, status FROM outbox_events"); });
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event_type"], "accounting.financial.snapshot");
    EXPECT_EQ(events[0]["status"], "pending");
    // The payload column holds text; parsing it first makes the comparison independent of key
    // order and spacing.
    EXPECT_EQ(Json::parse(events[0]["payload"].get<std::string>()), (Json{{"snapshot_date", "2026-03-10"},
                                                                          {"cash_balance", 1250.5},
                                                                          {"today_revenue", 80.0},
                                                                          {"customer_debit", -20.0},
                                                                          {"vendor_credit", 180.0}}));
}

TEST_F(KpiFiguresTest, AmountsAreWholeAndGroupedAfterTheSymbol)
{
    // Halves round away from zero, so 1234.5 becomes 1,235 and 2.5 becomes 3. The minus sign goes
    // before the symbol, but -0.4 rounds to 0 and loses it. An empty symbol leaves no leading
    // space.
    const std::vector<std::tuple<double, const char*, const char*>> cases = {
        {1234.5, "SAR", "SAR 1,235"}, {0.49, "SAR", "SAR 0"}, {-200.4, "SAR", "-SAR 200"},
        {-0.4, "SAR", "SAR 0"},       {2.5, "", "3"},         {1234567, "ج.م", "ج.م 1,234,567"},
    };
    for (const auto& [amount, symbol, text] : cases)
        EXPECT_EQ(KpiFigures::amountText(amount, QString::fromUtf8(symbol)), QString::fromUtf8(text)) << amount;
}

}  // namespace
