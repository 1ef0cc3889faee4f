/*
 * Checks the ledger's records and rules in memory, without a database. Accounts, journals and
 * entries are read from JSON rows with fromMap and written back with toMap, which shows which
 * values are accepted, which throw a FormatError and which keys come out in what order. The rest
 * covers when an entry balances and how the default chart picks accounts, codes and types. The
 * clock and the branch's decimals are shared state here, so tests that depend on them set them
 * first.
 */
#include "core/accounting/account.h"
#include "core/accounting/account_journal.h"
#include "core/accounting/default_chart.h"
#include "core/accounting/journal_entry.h"
#include "core/common/format_error.h"
#include "core/common/time.h"
#include "support/branch_scale.h"

#include <gtest/gtest.h>

namespace {

// A row that reads without error. Tests add or spoil a single key, so a failure can be put down to
// that key.
Json entryRow() { return Json{{"name", "JE/00001"}, {"date", "2025-01-31T14:05:09.123"}, {"lines", Json::array()}}; }

// One line with only a debit and one with only a credit. The two amounts may differ, and accounts
// are left unset because the balance rule looks at amounts alone.
JournalEntry entryWith(double debit, double credit)
{
    JournalEntry e;
    JournalLine d;
    d.debit = debit;
    JournalLine c;
    c.credit = credit;
    e.lines = {d, c};
    return e;
}

// The name is made from the code, "Account 1001" for 1001, which later checks rely on.
Account accountCoded(long long id, const char* code, const char* type = "asset")
{
    Account a;
    a.id = id;
    a.code = QString::fromLatin1(code);
    a.name = QStringLiteral("Account ") + a.code;
    a.type = QString::fromLatin1(type);
    return a;
}

}  // namespace

TEST(LedgerRecords, AccountFlagsReadFromEveryStoredForm)
{
    // The value is kept as Json so that 1, true and "1" reach fromMap as different kinds. Only 1,
    // true, "1" and "true" count as set; 2 does not, though it is not zero, and null reads as
    // false instead of failing.
    struct Case {
        Json value;
        bool reconcile;
    } cases[] = {{1, true},   {0, false},     {2, false},   {true, true},    {false, false},
                 {"1", true}, {"true", true}, {"0", false}, {nullptr, false}};
    for (const auto& c : cases) {
        const Json row{{"id", 3}, {"code", "1100"}, {"name", "AR"}, {"type", "receivable"}, {"reconcile", c.value}};
        EXPECT_EQ(Account::fromMap(row).reconcile, c.reconcile) << c.value.dump();
    }
    const Json journal{{"id", 1}, {"name", "Cash"}, {"code", "CSH1"}, {"type", "cash"}, {"active", true}};
    EXPECT_TRUE(AccountJournal::fromMap(journal).active);
    // A journal without the active key reads as inactive.
    EXPECT_FALSE(AccountJournal::fromMap(Json{{"name", "Cash"}, {"code", "CSH1"}, {"type", "cash"}}).active);
}

TEST(LedgerRecords, AccountAndJournalFailOnValuesOfTheWrongKind)
{
    const Json base{{"id", 3}, {"code", "1100"}, {"name", "AR"}, {"type", "receivable"}};
    // A wrong kind fails even where the value looks convertible: the id "3" as text, the code 1100
    // as a number, and 1.0 for a flag that does accept the integer 1.
    for (const auto& [key, value] : std::vector<std::pair<std::string, Json>>{
             {"id", "3"}, {"code", 1100}, {"name", nullptr}, {"reconcile", 1.0}, {"note", 5}, {"deprecated", "x"}}) {
        Json row = base;
        // The "x" in the list is only a placeholder; the value tried for this key is an empty
        // array.
        if (key == "deprecated") {
            row[key] = Json::array();
        } else {
            row[key] = value;
        }
        EXPECT_THROW(Account::fromMap(row), FormatError) << key;
    }
    EXPECT_THROW(AccountJournal::fromMap(Json{{"name", "X"}, {"code", "X"}, {"type", "cash"}, {"active", 1.5}}),
                 FormatError);
}

TEST(LedgerRecords, AccountAndJournalWriteTheirKeysInOrder)
{
    Account a = accountCoded(4, "2000", "payable");
    a.reconcile = true;
    // Comparing the dumped text pins the order of the keys as well as their values. Flags are
    // written as 1 and 0, not as true and false, and an unset note is written as null instead of
    // being left out.
    EXPECT_EQ(a.toMap().dump(), R"({"id":4,"code":"2000","name":"Account 2000","type":"payable","reconcile":1,)"
                                R"("note":null,"deprecated":0})");
    // Reading back what was written gives an equal account, so the 1 and 0 forms lose nothing.
    EXPECT_EQ(Account::fromMap(a.toMap()), a);
    AccountJournal j;
    j.name = QStringLiteral("Cash");
    j.code = QStringLiteral("CSH1");
    j.type = QStringLiteral("cash");
    j.defaultAccountId = 1;
    j.defaultAccountName = QStringLiteral("Cash");
    j.active = true;
    EXPECT_EQ(j.toMap().dump(), R"({"id":null,"name":"Cash","code":"CSH1","type":"cash","default_account_id":1,)"
                                R"("default_account_name":"Cash","active":1})");
}

TEST(LedgerRecords, EntryReadsItsLenientAndStrictKeys)
{
    struct IdCase {
        Json value;
        std::optional<long long> id;
    } ids[] = {{12, 12}, {"12", 12}, {"12.7", 12}, {12.9, 12}, {"abc", {}}, {true, {}}};
    // The reference id is read leniently: text is parsed and fractions are cut off, so 12.9 and
    // "12.7" both give 12 and not 13. Values that are no number, such as "abc" or true, leave it
    // unset instead of throwing.
    for (const auto& c : ids) {
        Json row = entryRow();
        row["reference_id"] = c.value;
        EXPECT_EQ(JournalEntry::fromMap(row).referenceId, c.id) << c.value.dump();
    }
    // Keys missing from the row fall back to defaults: state draft, journal 0 and no posting date.
    const JournalEntry bare = JournalEntry::fromMap(entryRow());
    EXPECT_EQ(bare.state, "draft");
    EXPECT_EQ(bare.journalId, 0);
    EXPECT_FALSE(bare.postedDate.isValid());

    Json withLines = entryRow();
    // Each line leaves out one side, which then reads as zero, and the integer 5 is taken as the
    // amount 5.0.
    withLines["lines"] = Json::array({Json{{"account_code", "1000"}, {"account_name", "Cash"}, {"credit", 2.5}},
                                      Json{{"account_code", "1100"}, {"account_name", "AR"}, {"debit", 5}}});
    const JournalEntry e = JournalEntry::fromMap(withLines);
    EXPECT_EQ(e.lines[0].debit, 0.0);
    EXPECT_EQ(e.lines[1].debit, 5.0);

    // These keys are strict: a null name, a date given as a number or a line that is not an object
    // fails the whole entry. An optional key such as posted_date may be missing, but must be
    // readable when it is there.
    for (const auto& [key, value] : std::vector<std::pair<std::string, Json>>{{"name", nullptr},
                                                                              {"date", "not a date"},
                                                                              {"date", 20250131},
                                                                              {"lines", nullptr},
                                                                              {"lines", Json::array({1})},
                                                                              {"state", 1},
                                                                              {"posted_date", "soon"}}) {
        Json row = entryRow();
        row[key] = value;
        EXPECT_THROW(JournalEntry::fromMap(row), FormatError) << key << " " << value.dump();
    }
    Json badLine = entryRow();
    // An amount given as text is refused, in contrast to the reference id, where "12" is accepted.
    badLine["lines"] = Json::array({Json{{"account_code", "1000"}, {"account_name", "Cash"}, {"debit", "5"}}});
    EXPECT_THROW(JournalEntry::fromMap(badLine), FormatError);
}

TEST(LedgerRecords, EntryWritesItsKeysAndStampsMissingDates)
{
    // The row has no created_at or updated_at, so both are filled from the clock. It is fixed
    // across reading and writing and reset right after, as no fixture does it here.
    Clock::setFixed(QDateTime(QDate(2025, 2, 1), QTime(9, 0)));
    JournalEntry e = JournalEntry::fromMap(entryRow());
    const Json row = e.toMap();
    Clock::reset();
    std::vector<std::string> keys;
    for (const auto& [key, value] : row.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "date", "journal_id", "journal_name", "state",
                                              "reference_type", "reference_id", "reference_name", "lines", "memo",
                                              "posted_date", "created_at", "updated_at"}));
    EXPECT_EQ(row["date"], "2025-01-31T14:05:09.123");
    // An entry that was never posted keeps a null posting date; it is not stamped like the other
    // two.
    EXPECT_TRUE(row["posted_date"].is_null());
    EXPECT_EQ(row["created_at"], "2025-02-01T09:00:00.000");
    EXPECT_EQ(row["updated_at"], "2025-02-01T09:00:00.000");
}

TEST(LedgerRecords, BalanceRuleAndItsMessage)
{
    // An entry without lines has zero on both sides and counts as balanced.
    EXPECT_TRUE(JournalEntry().isBalanced());
    EXPECT_EQ(JournalEntry().totalDebit(), 0.0);
    // Half a cent apart still balances, while a full cent apart, 100 against 99.99, does not.
    EXPECT_TRUE(entryWith(100, 99.995).isBalanced());
    EXPECT_FALSE(entryWith(100, 99.98).isBalanced());
    EXPECT_FALSE(entryWith(100, 99.99).isBalanced());
    EXPECT_EQ(entryWith(100, 90).unbalancedMessage(), "Journal entry is not balanced! Debit: 100.0, Credit: 90.0");
    EXPECT_EQ(JournalEntry::amountText(99.5), "99.5");
    // Amounts are written with as many digits as the double needs and at least one decimal, so the
    // message hides no remainder.
    EXPECT_EQ(JournalEntry::amountText(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(JournalEntry::amountText(-5), "-5.0");
}

TEST(DefaultChartRules, AccountsAndJournalsAsTabled)
{
    const auto accounts = DefaultChart::accounts();
    ASSERT_EQ(accounts.size(), 11u);
    QStringList codes;
    // The plus sign marks an account with the reconcile flag, so one string checks code, type,
    // flag and order together.
    for (const auto& a : accounts) codes << a.code + QLatin1Char(':') + a.type + (a.reconcile ? "+" : "");
    EXPECT_EQ(codes.join(' '),
              "1000:cash 1001:bank 1100:receivable+ 2000:payable+ 2200:liability 1500:asset "
              "4000:income 6000:expense 6100:expense 6200:expense 9999:equity");
    EXPECT_EQ(accounts[10].name, "Undistributed Profits/Losses");

    // A chart without 1000 but with 1001, to reach both the fallback and the direct match in the
    // journals below.
    const std::vector<Account> chart{accountCoded(5, "1500"), accountCoded(8, "1001", "bank")};
    const auto journals = DefaultChart::journals(chart);
    ASSERT_EQ(journals.size(), 6u);
    QStringList j;
    for (const auto& x : journals) j << x.name + '/' + x.code + '/' + x.type;
    EXPECT_EQ(j.join(", "),
              "Customer Invoices/INV/sale, Vendor Bills/BILL/purchase, Cash/CSH1/cash, Bank/BNK1/bank, "
              "Miscellaneous Operations/MISC/general, Stock Move Entry/STK/general");
    EXPECT_EQ(journals[2].defaultAccountId, 5);  // no 1000: the first account of the chart
    EXPECT_EQ(journals[3].defaultAccountId, 8);
    EXPECT_EQ(journals[3].defaultAccountName, "Account 1001");
    // The sales journal is given no default account, even though the chart is not empty.
    EXPECT_FALSE(journals[0].defaultAccountId.has_value());
    EXPECT_TRUE(journals[5].active);
    // With an empty chart there is no first account for the cash journal to fall back on, and the
    // call throws.
    EXPECT_ANY_THROW(DefaultChart::journals({}));
}

TEST(DefaultChartRules, PaymentMethodCodes)
{
    // Under the prefix 101 only 10101 has a number after it, so the next code is 10102; 101AB and
    // the bare 101 do not disturb the search. Under 102 the highest is 10203, which gives 10204.
    // Nothing begins with 103, so the wallet starts at 10301.
    std::vector<Account> chart = {accountCoded(1, "1000"), accountCoded(2, "10101"), accountCoded(3, "101AB"),
                                  accountCoded(4, "101"), accountCoded(5, "10203")};
    struct Case {
        const char* type;
        const char* code;
        const char* accountType;
    } cases[] = {{"cash", "10102", "cash"},
                 {"bank", "10204", "bank"},
                 {"card", "10204", "bank"},
                 {"visa", "10204", "bank"},
                 {"wallet", "10301", "bank"}};
    for (const auto& c : cases) {
        const auto plan = DefaultChart::methodAccount(QString::fromLatin1(c.type));
        ASSERT_TRUE(plan.has_value()) << c.type;
        EXPECT_EQ(plan->type, c.accountType);
        // The prefix found by methodAccount is what nextMethodCode searches the chart with, so the
        // two are checked as a pair.
        EXPECT_EQ(DefaultChart::nextMethodCode(plan->prefix, chart), c.code) << c.type;
    }
    // This payment type gets no account of its own, so callers have to handle an empty result.
    EXPECT_FALSE(DefaultChart::methodAccount(QStringLiteral("customer_account")).has_value());
    chart.push_back(accountCoded(6, "10199"));
    // After 99 the number grows to three digits behind the same prefix, giving 101100. Counting
    // the whole code up would give 10200, which falls under the prefix 102.
    EXPECT_EQ(DefaultChart::nextMethodCode(QStringLiteral("101"), chart), "101100");
}

TEST(DefaultChartRules, RepairGivesReceivableAndPayableTheirTypes)
{
    std::vector<Json> rows{accountCoded(1, "1100", "asset").toMap(), accountCoded(2, "2000", "payable").toMap(),
                           accountCoded(3, "1000", "cash").toMap()};
    // A key that Account does not write itself; the repair has to change the type in place and
    // leave it alone.
    rows[0]["odoo_id"] = 9;
    EXPECT_TRUE(DefaultChart::repairTypes(rows));
    EXPECT_EQ(rows[0]["type"], "receivable");
    EXPECT_EQ(rows[0]["odoo_id"], 9);
    // The result tells whether a row was changed, so a second run over repaired rows returns
    // false.
    EXPECT_FALSE(DefaultChart::repairTypes(rows));
}

// Many small amounts against one: the entry balances when debits and credits
// differ by less than one unit of the branch currency.
TEST(LedgerRecords, AnEntryBalancesToTheBranchCurrencysSmallestUnit)
{
    struct Case {
        int decimals;
        double each;  // 1,000 debit lines of this
        double credit;
        bool balanced;
    };
    // At two decimals the debits make 10.00: a credit of 9.995 is half a unit off and balances,
    // while 9.99 is a whole unit off and does not. At three decimals they make 1.000, and 0.995 or
    // 1.0099 must fail although either would pass if the limit were still a cent.
    const Case cases[] = {
        {2, 0.01, 10.00, true},   {2, 0.01, 9.995, true},    {2, 0.01, 9.99, false},   {2, 0.01, 10.01, false},
        {3, 0.001, 1.000, true},  {3, 0.001, 0.9995, true},  {3, 0.001, 0.999, false}, {3, 0.001, 1.001, false},
        {3, 0.001, 0.995, false}, {3, 0.001, 1.0099, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.decimals << " decimals, credit " << c.credit);
        const BranchScale scale(c.decimals);
        JournalEntry e;
        for (int i = 0; i < 1000; ++i) {
            JournalLine d;
            d.debit = c.each;
            e.lines.push_back(d);
        }
        JournalLine credit;
        credit.credit = c.credit;
        e.lines.push_back(credit);
        EXPECT_EQ(e.isBalanced(), c.balanced);
        // The static rule on the two totals must agree with the entry's own answer, even though
        // the totals are sums of a thousand doubles.
        EXPECT_EQ(JournalEntry::balances(e.totalDebit(), e.totalCredit()), c.balanced);
    }
    // The remainders of adding reals do not hide a unit: 0.29 - 0.28 is a cent.
    const BranchScale two(2);
    EXPECT_FALSE(entryWith(0.29, 0.28).isBalanced());
    // The opposite case: 0.1 + 0.2 is slightly more than 0.3 as a double, and that remainder must
    // not count as a difference.
    EXPECT_TRUE(entryWith(0.1 + 0.2, 0.3).isBalanced());
}
