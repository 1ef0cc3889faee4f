/*
 * Checks the state behind the journal entry form without a database: what it offers, how it opens
 * an entry and when it lets one be saved. A form is built from no entry or a stored one, is given
 * the journals, turns stored lines into editable ones through openingLines, and ends in save,
 * which returns either an entry or the reason it stopped. Journals are chosen by their position in
 * the list, while entries hold journal ids, so the two numbers differ throughout. Amounts are
 * judged in units of the branch currency but kept as typed.
 */
#include "core/accounting/journal_entry_form_state.h"

#include "core/common/time.h"
#include "support/branch_scale.h"

#include <gtest/gtest.h>

namespace journal_entry_form_state_test {

using Stop = JournalEntryFormState::Stop;

// The time of day is not midnight, so a date taken from the clock can be told from one set as a
// whole day.
const QDateTime kNow(QDate(2025, 3, 1), QTime(10, 30));

// The type is always asset, which lets a case recognise the type "other" of an account the form
// made up itself.
Account account(long long id, const char* code, const char* name)
{
    Account a;
    a.id = id;
    a.code = QString::fromUtf8(code);
    a.name = QString::fromUtf8(name);
    a.type = QStringLiteral("asset");
    return a;
}

AccountJournal journal(long long id, const char* code, const char* name)
{
    AccountJournal j;
    j.id = id;
    j.code = QString::fromUtf8(code);
    j.name = QString::fromUtf8(name);
    return j;
}

// The id may be empty, as for the walk-in customer, who is not a stored partner.
Partner partner(std::optional<long long> id, const char* name) { return Partner(id, QString::fromUtf8(name)); }

JournalLineItem line(std::optional<Account> acc, double debit, double credit, const char* label = "")
{
    JournalLineItem l;
    l.account = std::move(acc);
    l.debit = debit;
    l.credit = credit;
    l.label = QString::fromUtf8(label);
    return l;
}

// A balanced entry of 40 in the journal with id 3. Its lines carry account codes and no account
// ids, and only the first has a partner, so reopening has to handle a line with and a line without
// one.
JournalEntry stored(const char* state)
{
    JournalEntry e;
    e.id = 12;
    e.name = QStringLiteral("MISC/2025/0012");
    e.state = QString::fromUtf8(state);
    e.date = QDateTime(QDate(2025, 2, 14), QTime(0, 0));
    e.journalId = 3;
    e.journalName = QStringLiteral("Bank");
    e.referenceType = QStringLiteral("manual");
    e.referenceName = QStringLiteral("old ref");
    JournalLine cash;
    cash.accountCode = QStringLiteral("1000");
    cash.accountName = QStringLiteral("Cash");
    cash.debit = 40;
    cash.partnerId = 5;
    cash.partnerName = QStringLiteral("Mona Adel");
    cash.label = QStringLiteral("float");
    JournalLine gone;
    gone.accountCode = QStringLiteral("9999");
    gone.accountName = QStringLiteral("Closed Account");
    gone.credit = 40;
    e.lines = {cash, gone};
    return e;
}

// Positions start at 0 and ids at 1: Miscellaneous is position 1 with id 2, and Bank is position 2
// with id 3.
const std::vector<AccountJournal> kJournals{journal(1, "SAL", "Sales"), journal(2, "MISC", "Miscellaneous"),
                                            journal(3, "BNK", "Bank")};

// Fixes the clock for each test and releases it afterwards, so a fixed time does not leak into
// other tests of the same program.
class JournalEntryFormStateTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::setFixed(kNow); }
    void TearDown() override { Clock::reset(); }
};

TEST_F(JournalEntryFormStateTest, OffersEachCodeOnceInCodeOrderAndPartnersByName)
{
    // Codes sort as text, so "10" comes before "1000" and "2000". Of the two accounts with code
    // 2000 the first one listed, id 1, is kept.
    const std::vector<Account> accounts =
        JournalEntryFormState::offeredAccounts({account(1, "2000", "Payables"), account(2, "1000", "Cash"),
                                                account(3, "2000", "Payables again"), account(4, "10", "Short code")});
    ASSERT_EQ(accounts.size(), 3u);
    EXPECT_EQ(accounts[0].id, 4);
    EXPECT_EQ(accounts[1].id, 2);
    EXPECT_EQ(accounts[2].id, 1);

    const std::vector<Partner> partners =
        JournalEntryFormState::offeredPartners({partner(7, "Nile Traders"), partner(5, "Mona Adel")});
    ASSERT_EQ(partners.size(), 2u);
    EXPECT_EQ(partners[0].name, "Mona Adel");
    // None stored: the walk-in customer, never given an id.
    const std::vector<Partner> walkIn = JournalEntryFormState::offeredPartners({});
    ASSERT_EQ(walkIn.size(), 1u);
    EXPECT_EQ(walkIn[0].name, "Walk-in Customer");
    EXPECT_FALSE(walkIn[0].id);
    EXPECT_TRUE(walkIn[0].isCustomer);
}

TEST_F(JournalEntryFormStateTest, ANewEntryOpensInMiscWithTwoBlankLines)
{
    JournalEntryFormState state(std::nullopt);
    EXPECT_FALSE(state.isPosted());
    EXPECT_EQ(state.entryDate(), kNow);
    // Until the journals are set there is nothing to show, and the position is -1. With them the
    // form picks MISC at position 1, and a list without MISC falls back to its first journal.
    EXPECT_EQ(state.shownJournal(), -1);
    state.setJournals(kJournals);
    EXPECT_EQ(state.shownJournal(), 1);
    state.setJournals({journal(1, "SAL", "Sales")});
    EXPECT_EQ(state.shownJournal(), 0);
    const std::vector<JournalLineItem> lines =
        state.openingLines({}, [](auto, const auto&) { return std::optional<Partner>(); });
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FALSE(lines[0].account);
    // Blank lines have the same content, so each needs an id of its own to be told apart.
    EXPECT_NE(lines[0].id, lines[1].id);
}

TEST_F(JournalEntryFormStateTest, AStoredEntryOpensWithItsJournalDateAndLines)
{
    JournalEntryFormState state(stored(JournalEntry::kDraft));
    state.setJournals(kJournals);
    // The stored journal id 3 is found at position 2, ahead of the default choice of MISC.
    EXPECT_EQ(state.shownJournal(), 2);
    const Account cash = account(8, "1000", "Cash");
    std::vector<std::pair<std::optional<long long>, std::optional<QString>>> asked;
    // The lookup records what it is asked, which shows below that it runs once, for the line that
    // has a partner, and gets that partner's stored id.
    const std::vector<JournalLineItem> lines =
        state.openingLines({cash}, [&asked](std::optional<long long> id, const std::optional<QString>& name) {
            asked.emplace_back(id, name);
            return std::optional<Partner>(partner(id, "Mona Adel"));
        });
    EXPECT_EQ(state.entryDate(), QDateTime(QDate(2025, 2, 14), QTime(0, 0)));
    ASSERT_EQ(lines.size(), 2u);
    // The stored line holds only the code 1000, so the offered account with id 8 must have been
    // matched by code.
    EXPECT_EQ(lines[0].account->id, 8);
    EXPECT_EQ(lines[0].label, "float");
    EXPECT_DOUBLE_EQ(lines[0].debit, 40);
    ASSERT_TRUE(lines[0].partner);
    EXPECT_EQ(lines[0].partner->id, 5);
    // An account no longer offered stands in by its code and name.
    EXPECT_FALSE(lines[1].account->id);
    // The line is kept though 9999 is not offered; dropping it would leave the reopened entry out
    // of balance.
    EXPECT_EQ(lines[1].account->code, "9999");
    EXPECT_EQ(lines[1].account->name, "Closed Account");
    EXPECT_EQ(lines[1].account->type, "other");
    EXPECT_FALSE(lines[1].partner);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, 5);
    EXPECT_TRUE(JournalEntryFormState(stored(JournalEntry::kPosted)).isPosted());
}

TEST_F(JournalEntryFormStateTest, SaveWaitsWhileItStoresAndNeverRunsReadOnly)
{
    JournalEntryFormState state(std::nullopt);
    EXPECT_TRUE(state.isLoading());
    // Saving is allowed even while the form still counts as loading; only a save in progress or
    // read-only mode blocks it.
    EXPECT_TRUE(state.canSave());
    state.setSaving(true);
    EXPECT_FALSE(state.canSave());
    state.setSaving(false);
    state.setReadOnly(true);
    EXPECT_FALSE(state.canSave());
}

TEST_F(JournalEntryFormStateTest, TotalsBalanceWithinACent)
{
    const Account cash = account(1, "1000", "Cash");
    const struct {
        std::vector<JournalLineItem> lines;
        double debit, credit;
        bool balanced;
    } cases[] = {
        {{}, 0, 0, true},
        {{line(cash, 10, 0), line(cash, 0, 10)}, 10, 10, true},
        {{line(cash, 10, 0), line(cash, 0, 9.998)}, 10, 9.998, true},
        {{line(cash, 10, 0), line(cash, 0, 9.5)}, 10, 9.5, false},
    };
    for (const auto& c : cases) {
        const JournalEntryFormState::Totals t = JournalEntryFormState::totals(c.lines);
        EXPECT_DOUBLE_EQ(t.debit, c.debit);
        EXPECT_DOUBLE_EQ(t.credit, c.credit);
        EXPECT_EQ(t.balanced, c.balanced);
    }
}

// Whether the lines balance and the difference Save reports are those of the
// branch currency's units, added exactly, as the ledger judges the entry.
TEST_F(JournalEntryFormStateTest, TotalsAndTheSavedLinesCountTheBranchCurrencysUnits)
{
    const Account cash = account(1, "1000", "Cash");
    struct Case {
        const char* what;
        int decimals;
        std::vector<JournalLineItem> lines;
        bool balanced;
        double difference;
        std::vector<double> saved;  // the lines' debit + credit as typed, when balanced
    };
    std::vector<JournalLineItem> thousandths;
    for (int i = 0; i < 1000; ++i) thousandths.push_back(line(cash, 0.001, 0));
    // Copied before a credit is added, so both lists start from the same thousand debits and then
    // get different credits, 1 and 0.999.
    std::vector<JournalLineItem> thousandthsUnitOut = thousandths;
    thousandths.push_back(line(cash, 0, 1));
    thousandthsUnitOut.push_back(line(cash, 0, 0.999));
    // The tenths balance as 10 + 20 = 30 cents, where 0.1 + 0.2 as doubles is not equal to 0.3.
    // With three decimals, 1.0005 counts as 1.001 and balances, but is saved as typed. The
    // difference is debit minus credit: 1.001 against 1.002 gives -0.001.
    const std::vector<Case> cases{
        {"tenths", 2, {line(cash, 0.1, 0), line(cash, 0.2, 0), line(cash, 0, 0.3)}, true, 0, {0.1, 0.2, 0.3}},
        {"a cent out", 2, {line(cash, 0.29, 0), line(cash, 0, 0.28)}, false, 0.01, {}},
        {"a fils out", 3, {line(cash, 1.001, 0), line(cash, 0, 1.002)}, false, -0.001, {}},
        {"a half fils typed", 3, {line(cash, 1.0005, 0), line(cash, 0, 1.001)}, true, 0, {1.0005, 1.001}},
        {"a thousand fils", 3, thousandths, true, 0, {}},
        {"a thousand fils, one out", 3, thousandthsUnitOut, false, 0.001, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sets the number of decimals before the totals and the save, since both judge the balance
        // by it.
        const BranchScale scale(c.decimals);
        const JournalEntryFormState::Totals t = JournalEntryFormState::totals(c.lines);
        EXPECT_EQ(t.balanced, c.balanced);
        JournalEntryFormState state(std::nullopt);
        state.setJournals(kJournals);
        const auto save = state.save(c.lines, 0, {}, {});
        if (!c.balanced) {
            EXPECT_EQ(save.stop, Stop::unbalanced);
            // Compared exactly: 29 - 28 cents is one cent, so 0.01, while subtracting the doubles
            // 0.29 and 0.28 leaves a rounding error.
            EXPECT_EQ(save.difference, c.difference);
            continue;
        }
        ASSERT_TRUE(save.ok());
        EXPECT_TRUE(save.entry.isBalanced());
        // One side of each line is 0, so the sum is the amount typed. Cases with an empty saved
        // list skip this check.
        for (std::size_t i = 0; i < c.saved.size(); ++i)
            EXPECT_EQ(save.entry.lines[i].debit + save.entry.lines[i].credit, c.saved[i]) << i;
    }
}

// A missing journal is reported first, then an imbalance, then a line without an account. The
// first case has all three problems and stops at the journal. Position 3 is one past the last of
// the three journals, and the third case reports 10 - 4 = 6 though a line also lacks its account.
TEST_F(JournalEntryFormStateTest, SavesChecksComeInTheirOrder)
{
    const Account cash = account(1, "1000", "Cash");
    struct Case {
        const char* what;
        int journal;
        std::vector<JournalLineItem> lines;
        Stop stop;
    };
    const std::vector<Case> cases{
        {"no journal", -1, {line(std::nullopt, 10, 0)}, Stop::noJournal},
        {"a journal past the list", 3, {}, Stop::noJournal},
        {"unbalanced before a missing account", 0, {line(std::nullopt, 10, 0), line(cash, 0, 4)}, Stop::unbalanced},
        {"a line without an account", 0, {line(cash, 10, 0), line(std::nullopt, 0, 10)}, Stop::noAccount},
        {"balanced", 0, {line(cash, 10, 0), line(cash, 0, 10)}, Stop::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JournalEntryFormState state(std::nullopt);
        state.setJournals(kJournals);
        const auto save = state.save(c.lines, c.journal, {}, {});
        EXPECT_EQ(save.stop, c.stop);
        if (c.stop == Stop::unbalanced) {
            EXPECT_DOUBLE_EQ(save.difference, 6);
        }
    }
}

TEST_F(JournalEntryFormStateTest, ANewEntryIsAManualDraftOfTheLinesShown)
{
    JournalEntryFormState state(std::nullopt);
    state.setJournals(kJournals);
    // Only a day is given, so the entry's date becomes midnight of that day and not the clock's
    // 10:30.
    state.setEntryDay(QDate(2025, 2, 27));
    JournalLineItem debit = line(account(1, "1000", "Cash"), 25, 0, "till");
    debit.partner = partner(std::nullopt, "Walk-in Customer");
    // Position 1 selects the journal with id 2, and the entry takes both its id and its name.
    const auto save = state.save({debit, line(account(2, "4000", "Sales"), 0, 25)}, 1, QStringLiteral("R-1"),
                                 QStringLiteral("opening"));
    ASSERT_TRUE(save.ok());
    const JournalEntry& e = save.entry;
    EXPECT_EQ(e.state, "draft");
    EXPECT_EQ(e.referenceType, QStringLiteral("manual"));
    EXPECT_EQ(e.date, QDateTime(QDate(2025, 2, 27), QTime(0, 0)));
    EXPECT_EQ(e.journalId, 2);
    EXPECT_EQ(e.journalName, "Miscellaneous");
    EXPECT_EQ(e.referenceName, QStringLiteral("R-1"));
    EXPECT_EQ(e.memo, QStringLiteral("opening"));
    ASSERT_EQ(e.lines.size(), 2u);
    EXPECT_EQ(e.lines[0].accountId, 1);
    EXPECT_EQ(e.lines[0].accountCode, "1000");
    EXPECT_EQ(e.lines[0].label, QStringLiteral("till"));
    // The unstored walk-in partner gives its name and no id.
    EXPECT_FALSE(e.lines[0].partnerId);
    EXPECT_EQ(e.lines[0].partnerName, QStringLiteral("Walk-in Customer"));
    EXPECT_DOUBLE_EQ(e.lines[1].credit, 25);
    // Without a partner the name stays empty as well; the walk-in name is not filled in for such a
    // line.
    EXPECT_FALSE(e.lines[1].partnerName);
}

TEST_F(JournalEntryFormStateTest, AnEditKeepsItsNumberAndState)
{
    JournalEntryFormState state(stored(JournalEntry::kDraft));
    state.setJournals(kJournals);
    const Account cash = account(1, "1000", "Cash");
    // Id, number and state come from the stored entry, while journal, reference and lines come
    // from the form: position 0 replaces journal 3 with journal 1, and the two new lines of 5 take
    // the place of the stored lines of 40.
    const auto save = state.save({line(cash, 5, 0), line(cash, 0, 5)}, 0, QStringLiteral("new ref"), QString());
    ASSERT_TRUE(save.ok());
    EXPECT_EQ(save.entry.id, 12);
    EXPECT_EQ(save.entry.name, "MISC/2025/0012");
    EXPECT_EQ(save.entry.state, "draft");
    EXPECT_EQ(save.entry.journalId, 1);
    EXPECT_EQ(save.entry.referenceName, QStringLiteral("new ref"));
    EXPECT_EQ(save.entry.memo, QString());
    ASSERT_EQ(save.entry.lines.size(), 2u);
    EXPECT_DOUBLE_EQ(save.entry.lines[0].debit, 5);
}

}  // namespace journal_entry_form_state_test
