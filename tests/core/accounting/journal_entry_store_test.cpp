/*
 * Drives the journal entry service against a real store: how entries get their numbers, what a
 * posted entry refuses, how the life cycle stamps an entry, and what a read does with old or
 * broken rows. Tests create entries through the service, but write rows straight to the store
 * where they need data the service would not produce itself. They then read back through the
 * service or compare the raw stored row. Each test starts on an empty folder with the clock fixed
 * at the fixture's time, so ids count from 1 and time stamps can be compared exactly.
 */
#include "core/common/format_error.h"
#include "core/common/pos_error.h"
#include "core/data/app_database.h"
#include "ledger_fixture.h"
#include "support/statements_run.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// Builds an entry of two lines, a debit on 1000 and a credit on 4000 of the same amount. The name
// stays unset, so createEntry has to pick a number unless the test sets one.
JournalEntry balanced(double amount, const char* state = "draft")
{
    JournalEntry e;
    e.date = QDateTime(QDate(2025, 2, 1), QTime(8, 0));
    e.state = QString::fromLatin1(state);
    JournalLine d;
    d.accountCode = QStringLiteral("1000");
    d.accountName = QStringLiteral("Cash");
    d.debit = amount;
    // The credit line starts as a copy of the debit line, so its debit has to be set back to zero
    // or the line would carry both sides.
    JournalLine c = d;
    c.accountCode = QStringLiteral("4000");
    c.debit = 0;
    c.credit = amount;
    e.lines = {d, c};
    return e;
}

}  // namespace

class JournalEntryStore : public LedgerFixture {};

TEST_F(JournalEntryStore, NumbersFollowTheHighestInUseAndNeverRepeatAfterADeletion)
{
    // Asking for a number does not reserve it: after this call twelve entries are created and the
    // next number is still 13, not 14.
    EXPECT_EQ(entries.generateEntryNumber(), "JE/00001");
    EXPECT_EQ(entries.createEntry(balanced(10)), 1);
    for (int i = 0; i < 11; ++i) entries.createEntry(balanced(10));
    EXPECT_EQ(entries.generateEntryNumber(), "JE/00013");

    // Eleven rows remain after the deletion, so a number taken from the row count would be
    // JE/00012, which is still in use. The highest number plus one gives JE/00013.
    ASSERT_TRUE(entries.deleteEntry(5));
    EXPECT_EQ(entries.generateEntryNumber(), "JE/00013");
    const long long id = entries.createEntry(balanced(10));
    EXPECT_EQ(id, 13);
    EXPECT_EQ(entries.getEntryById(id)->name, "JE/00013");

    // A number handed out beforehand and taken meanwhile gives way to the next.
    JournalEntry early = balanced(5);
    early.name = QStringLiteral("JE/00013");
    EXPECT_EQ(entries.getEntryById(entries.createEntry(early))->name, "JE/00014");
    // A name of its own is kept.
    JournalEntry opening = balanced(5);
    opening.name = QStringLiteral("OPENING");
    EXPECT_EQ(entries.getEntryById(entries.createEntry(opening))->name, "OPENING");
    // OPENING holds no number, so it does not move the sequence: the highest is JE/00014 and the
    // next is 15.
    EXPECT_EQ(entries.generateEntryNumber(), "JE/00015");

    // insert() reports false in its second value when the name is already in the set, so a
    // repeated name fails here and is printed.
    std::set<QString> names;
    for (const auto& e : entries.getAllEntries()) EXPECT_TRUE(names.insert(e.name).second) << e.name.toStdString();
    // Five digits are a minimum width, not a limit: 100000 is written in full.
    EXPECT_EQ(JournalEntryService::entryNumber(100000), "JE/100000");
}

TEST_F(JournalEntryStore, TheNextNumberOfANumberedLedgerIsFoundWithoutCountingItsEntries)
{
    for (int i = 0; i < 3; ++i) entries.createEntry(balanced(10));
    long long id = 0;
    // Only the fourth creation runs inside the recorder, so the statements of the three entries
    // before it do not count.
    const std::vector<std::string> run = statementsRunBy(store, [&] { id = entries.createEntry(balanced(10)); });
    EXPECT_EQ(entries.getEntryById(id)->name, "JE/00004");
    // Only a count without a WHERE is matched, as that is the one that runs over the whole ledger.
    // A filtered count is allowed.
    const auto counts = std::count_if(run.begin(), run.end(), [](const std::string& sql) {
        return sql.find("COUNT(*) FROM \"journal_entries\"") != std::string::npos &&
               sql.find("WHERE") == std::string::npos;
    });
    EXPECT_EQ(counts, 0) << "a count of the whole ledger ran for the entry's number";
    // Without this the check for zero counts would also pass if nothing had been recorded at all.
    EXPECT_FALSE(run.empty());
}

TEST_F(JournalEntryStore, NumbersOfAnOlderLedgerNumberedByCount)
{
    // Counted numbers repeat after a deletion: two stored entries bear JE/00002.
    std::vector<Json> older;
    // Id 2 is left out, as after a deletion. Three rows would make a count give JE/00004, while
    // the highest number in use gives JE/00003.
    for (const auto& [id, name] :
         std::vector<std::pair<int, const char*>>{{1, "JE/00001"}, {3, "JE/00002"}, {4, "JE/00002"}}) {
        Json row = balanced(1).toMap();
        row["id"] = id;
        row["name"] = name;
        older.push_back(row);
    }
    // Written straight to the table, because createEntry would give the second JE/00002 another
    // number.
    store.writeTable("journal_entries", older);
    EXPECT_EQ(entries.generateEntryNumber(), "JE/00003");
}

TEST_F(JournalEntryStore, APostedEntryKeepsWhatItPutInTheBooks)
{
    struct Case {
        const char* what;
        std::function<void(JournalEntry&)> change;
        // When true, updateEntry must throw and leave the stored row as it was; when false, the
        // change must be saved.
        bool refused;
    };
    const std::vector<Case> cases{
        {"another amount",
         [](JournalEntry& e) {
             // Both sides change together so that the entry still balances. The refusal then comes
             // from the entry being posted and not from the balance rule.
             e.lines[0].debit = 40;
             e.lines[1].credit = 40;
         },
         true},
        {"another account", [](JournalEntry& e) { e.lines[1].accountCode = QStringLiteral("4100"); }, true},
        {"another partner", [](JournalEntry& e) { e.lines[0].partnerId = kCustomer; }, true},
        {"a line more", [](JournalEntry& e) { e.lines.push_back(JournalLine{}); }, true},
        {"another date", [](JournalEntry& e) { e.date = e.date.addDays(-1); }, true},
        {"another journal", [](JournalEntry& e) { e.journalId = 99; }, true},
        {"back to draft through a save", [](JournalEntry& e) { e.state = QStringLiteral("draft"); }, true},
        {"a memo and a reference",
         [](JournalEntry& e) {
             e.memo = QStringLiteral("explained");
             e.referenceName = QStringLiteral("REF-1");
         },
         false},
    };
    const long long id = entries.createEntry(balanced(30, "draft"));
    ASSERT_TRUE(entries.postEntry(id));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The raw row is kept, not the parsed entry, so that a refused save that touched so much
        // as a time stamp would show.
        const Json before = *store.findRecord("journal_entries", id);
        // A fresh copy for each case keeps one change from leaking into the next.
        JournalEntry changed = *entries.getEntryById(id);
        c.change(changed);
        if (c.refused) {
            try {
                entries.updateEntry(id, changed);
                // Reached only if updateEntry returns normally; without it a missing refusal would
                // pass unnoticed.
                ADD_FAILURE() << "not refused";
            } catch (const PosError& e) {
                EXPECT_STREQ(e.what(), JournalEntryService::kPostedNotChanged);
            }
            EXPECT_EQ(*store.findRecord("journal_entries", id), before);
        } else {
            ASSERT_TRUE(entries.updateEntry(id, changed));
            const JournalEntry after = *entries.getEntryById(id);
            EXPECT_EQ(after.memo, "explained");
            EXPECT_EQ(after.state, "posted");
            EXPECT_DOUBLE_EQ(after.totalDebit(), 30);
        }
    }
    // Cancelling stays the way to take it out of the books.
    EXPECT_TRUE(entries.cancelEntry(id));
    EXPECT_EQ(entries.getEntryById(id)->state, "cancel");
}

TEST_F(JournalEntryStore, LifeCycleKeepsWhatOtherWritersStored)
{
    // Starts out cancelled, which shows that posting is open to a cancelled entry as well as to a
    // draft.
    const long long id = entries.createEntry(balanced(20, "cancel"));
    // JournalEntry has no field for branch_id, so the key survives only if each later step merges
    // into the stored row instead of replacing it.
    store.mergeRecord("journal_entries", id, Json{{"branch_id", "b-1"}});
    const auto created = entries.getEntryById(id);
    EXPECT_EQ(created->createdAt, now);
    EXPECT_EQ(created->updatedAt, now);

    const QDateTime later = now.addSecs(60);
    // The clock moves on a minute so that the stamps of posting can be told from those of
    // creation.
    Clock::setFixed(later);
    ASSERT_TRUE(entries.postEntry(id));
    auto e = entries.getEntryById(id);
    EXPECT_EQ(e->state, "posted");
    EXPECT_EQ(e->postedDate, later);
    EXPECT_EQ(e->updatedAt, later);

    ASSERT_TRUE(entries.resetToDraft(id));
    e = entries.getEntryById(id);
    EXPECT_EQ(e->state, "draft");
    // Going back to draft clears the posting date along with the state.
    EXPECT_FALSE(e->postedDate.isValid());

    ASSERT_TRUE(entries.cancelEntry(id));
    EXPECT_EQ(entries.getEntryById(id)->state, "cancel");

    JournalEntry replacing = balanced(30, "draft");
    replacing.name = QStringLiteral("JE/00001");
    replacing.memo = QStringLiteral("corrected");
    // The entry is cancelled by now, so the rule that guards posted entries does not stop this
    // save, and the draft state comes in with it.
    ASSERT_TRUE(entries.updateEntry(id, replacing));
    e = entries.getEntryById(id);
    EXPECT_EQ(e->memo, "corrected");
    EXPECT_DOUBLE_EQ(e->totalDebit(), 30);
    EXPECT_EQ(store.findRecord("journal_entries", id)->value("branch_id", ""), "b-1");

    for (const long long unknown : {99LL}) {
        EXPECT_FALSE(entries.postEntry(unknown));
        EXPECT_FALSE(entries.cancelEntry(unknown));
        EXPECT_FALSE(entries.resetToDraft(unknown));
        EXPECT_FALSE(entries.updateEntry(unknown, replacing));
        EXPECT_FALSE(entries.getEntryById(unknown).has_value());
    }
    // Deleting an unknown id reports success, unlike the calls above, and the one stored entry
    // stays.
    EXPECT_TRUE(entries.deleteEntry(99));
    EXPECT_EQ(store.countRecords("journal_entries"), 1u);
}

TEST_F(JournalEntryStore, EntriesOfAnOrderAreFoundByTheirReference)
{
    // The chart and the partners are laid first, since the invoice and payment entries below are
    // booked on the default accounts.
    seed();
    entries.createInvoiceEntry(now, "out_invoice", {}, 5, "Mona", 0, 0, "Order 7", {{}, 7});
    entries.createPaymentEntry(std::nullopt, 5, "Mona", "customer", "Cash", 10, "RCV/1", "inbound", "posted",
                               {now, {}, 7});
    entries.createInvoiceEntry(now, "out_invoice", {}, 5, "Mona", 0, 0, "Order 8", {{}, 8});
    // An older writer stored the reference id as text.
    Json older = balanced(1).toMap();
    older["id"] = 50;
    older["name"] = "JE/00050";
    older["reference_type"] = "pos_order";
    older["reference_id"] = "7";
    // Appended past the service so that the reference id reaches the store as the text "7" and not
    // as a number.
    store.appendRecords("journal_entries", {older});

    const auto found = entries.getEntriesByReference(7);
    // The invoice of order 7 and the older row match. The payment, though it is given a 7 as well,
    // and the entry of order 8 do not.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].referenceName, "Order 7");
    EXPECT_EQ(found[1].id, 50);
    EXPECT_TRUE(entries.getEntriesByReference(9).empty());
}

TEST_F(JournalEntryStore, AnUnreadableEntryFailsTheWholeRead)
{
    entries.createEntry(balanced(1));
    // The row has every key an entry needs, but its date cannot be parsed.
    store.appendRecords("journal_entries",
                        {Json{{"id", 2}, {"name", "JE/00002"}, {"date", "never"}, {"lines", Json::array()}}});
    // One bad row makes the whole list throw instead of being dropped, so a caller does not get a
    // ledger with an entry silently left out. Entry 1 can still be read by its id.
    EXPECT_THROW(entries.getAllEntries(), FormatError);
    EXPECT_THROW(entries.getEntryById(2), FormatError);
    EXPECT_TRUE(entries.getEntryById(1).has_value());
}
