/*
 * Runs the journal entry list screen over entries put into the ledger by the test itself, checking
 * paging, what a card shows, posting a draft and the way to the form. Entries are stored before
 * the screen opens, because the list shows what its last load read; a change made later appears
 * after a reload. The tests wait on the screen's signals: loaded for a list read from the start,
 * pageLoaded for one page more, and postEnded for a post that was refused and leaves the list
 * alone. Cards are found by their title, which is the entry's name.
 */
#include "ui/accounting/journal_entry_list_screen.h"
#include "ledger_reports_fixture.h"
#include "ui/accounting/accounting_screens_registration.h"
#include "ui/accounting/journal_entry_card.h"
#include "ui/accounting/journal_entry_form_screen.h"
#include "ui/shell/menu_screens.h"

#include <QScrollArea>
#include <QScrollBar>

namespace {

// Every entry lies in June 2025, so tests order them by day and time alone: entryAt(5, 17, 30) is
// 5 June 2025 at 17:30.
QDateTime entryAt(int day, int hour, int minute = 0) { return QDateTime(QDate(2025, 6, day), QTime(hour, minute)); }

class JournalEntryListScreenTest : public LedgerReportsFixture {
protected:
    // The page size is set before loadEntries() so that the first read is already cut to it. With
    // the default of 40, the few entries of a test fit on one page.
    JournalEntryListScreen* openList(std::size_t pageSize = 40)
    {
        auto* screen = new JournalEntryListScreen(ledgerServices());
        screen->setPageSize(pageSize);
        screen->loadEntries();
        return openFramed(screen, &JournalEntryListScreen::loaded, QStringLiteral("Journal Entries"));
    }
    static QStringList names(const JournalEntryListScreen* screen)
    {
        QStringList out;
        for (const JournalEntryCard* card : screen->cards()) out << plain(card->titleLabel());
        return out;
    }
    // Gives null when no card has that name. A reload can replace the cards, so look a card up
    // again after loaded instead of keeping the old pointer.
    static JournalEntryCard* card(const JournalEntryListScreen* screen, const QString& name)
    {
        for (JournalEntryCard* c : screen->cards()) {
            if (plain(c->titleLabel()) == name) return c;
        }
        return nullptr;
    }
    // Stores a draft as it is, balanced or not (the entry store refuses an unbalanced one).
    void storeRawDraft(long long id, const QString& name, double debit, double credit)
    {
        // The record goes straight into the table, past the service's checks, so the caller
        // chooses an id that is still free. Entries posted afterwards number on from it: after a
        // raw JE/00001 the next one is JE/00002.
        store.appendRecords(
            JournalEntryService::kTable,
            {Json{
                {"id", id},
                {"name", name.toStdString()},
                {"date", "2025-06-09T10:00:00.000"},
                {"journal_id", 5},
                {"journal_name", "Miscellaneous Operations"},
                {"state", "draft"},
                {"reference_type", "manual"},
                {"lines",
                 Json::array({Json{{"account_code", "1000"}, {"account_name", "Cash"}, {"debit", debit}, {"credit", 0}},
                              Json{{"account_code", "4000"},
                                   {"account_name", "Product Sales"},
                                   {"debit", 0},
                                   {"credit", credit}}})},
                {"memo", ""}}});
    }
};

TEST_F(JournalEntryListScreenTest, PagesNewestFirstByDateAndTimeOfDay)
{
    // Stored out of order; two on one day, apart by their time.
    post(entryAt(3, 9), {{"1000", 1, 0}, {"4000", 0, 1}});       // JE/00001
    post(entryAt(5, 8), {{"1000", 2, 0}, {"4000", 0, 2}});       // JE/00002
    post(entryAt(5, 17, 30), {{"1000", 3, 0}, {"4000", 0, 3}});  // JE/00003
    post(entryAt(1, 12), {{"1000", 4, 0}, {"4000", 0, 4}});      // JE/00004
    post(entryAt(4, 12), {{"1000", 5, 0}, {"4000", 0, 5}});      // JE/00005

    JournalEntryListScreen* screen = openList(2);
    // By date the entries run 5 June 17:30, 5 June 08:00, 4 June, 3 June, 1 June, which is
    // JE/00003, 2, 5, 1, 4. That differs from the order of their numbers, so sorting by name or id
    // would fail here. A page of two takes the first pair.
    EXPECT_EQ(names(screen), (QStringList{"JE/00003", "JE/00002"}));
    EXPECT_TRUE(screen->morePages());
    ASSERT_TRUE(waitFor(screen, &JournalEntryListScreen::pageLoaded, [&] { screen->loadMore(); }));
    // The second page is added below the first; the cards already shown stay in place.
    EXPECT_EQ(names(screen), (QStringList{"JE/00003", "JE/00002", "JE/00005", "JE/00001"}));
    // Scrolling to the end asks for the last page.
    QScrollBar* bar = screen->page()->scrollArea()->verticalScrollBar();
    // The bar has a range only when the cards are taller than the view. With a maximum of 0,
    // setValue() would change nothing and pageLoaded would not come, so the page is then asked for
    // directly.
    ASSERT_TRUE(waitFor(screen, &JournalEntryListScreen::pageLoaded, [&] {
        if (bar->maximum() > 0)
            bar->setValue(bar->maximum());
        else
            screen->loadMore();
    }));
    EXPECT_EQ(names(screen), (QStringList{"JE/00003", "JE/00002", "JE/00005", "JE/00001", "JE/00004"}));
    // Five entries at two a page make 2 + 2 + 1, so the third page is the last.
    EXPECT_FALSE(screen->morePages());

    // Refresh starts from the newest again.
    post(entryAt(6, 8), {{"1000", 6, 0}, {"4000", 0, 6}});
    // The refresh drops the pages read so far: five cards go back to one page of two, headed by
    // the entry of 6 June.
    ASSERT_TRUE(waitFor(screen, &JournalEntryListScreen::loaded,
                        [&] { QTest::mouseClick(screen->page()->refreshButton(), Qt::LeftButton); }));
    EXPECT_EQ(names(screen), (QStringList{"JE/00006", "JE/00003"}));
}

TEST_F(JournalEntryListScreenTest, CardsShowStateTotalsMemoAndLines)
{
    // The partners have to be stored for partner id 1 on the first line to show as Amal Foods.
    addPartners();
    // In a line, the fourth value is the partner's id and the fifth its label. The memo is passed
    // as an empty string, which is not the same as giving none: this entry shows a memo line,
    // while the cancelled one below, posted without a memo, has no memo label at all.
    post(entryAt(2, 9), {{"1100", 1234.5, 0, 1, "June invoice"}, {"4000", 0, 1234.5}, {"2200", 0, 0}}, "posted",
         QString(""));
    const long long cancelled = post(entryAt(3, 9), {{"1000", 10, 0}, {"4000", 0, 10}}, "draft");
    ASSERT_TRUE(journalEntries.cancelEntry(cancelled));
    post(entryAt(4, 9), {{"1000", 10, 0}, {"4000", 0, 10}}, "draft");

    JournalEntryListScreen* screen = openList();
    JournalEntryCard* posted = card(screen, "JE/00001");
    ASSERT_NE(posted, nullptr);
    EXPECT_EQ(plain(posted->subtitleLabel()), QStringLiteral("02/06/2025 - Miscellaneous Operations"));
    EXPECT_EQ(plain(posted->totalLabel()), QStringLiteral("1,234.50"));
    QTest::mouseClick(posted->toggleButton(), Qt::LeftButton);
    ASSERT_TRUE(posted->isExpanded());
    ASSERT_NE(posted->memoLabel(), nullptr);
    EXPECT_EQ(plain(posted->memoLabel()), QStringLiteral("Memo: "));  // an empty memo still shows its line
    ASSERT_EQ(posted->lineRows().size(), 3);
    const auto cell = [](QWidget* row, const char* name) {
        QLabel* label = row->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? plain(label) : QStringLiteral("<none>");
    };
    QWidget* first = posted->lineRows().at(0);
    EXPECT_EQ(cell(first, "lineAccount"), QStringLiteral("1100 - ") + accountName("1100"));
    EXPECT_EQ(cell(first, "linePartner"), QStringLiteral("Amal Foods"));
    EXPECT_EQ(cell(first, "lineLabel"), QStringLiteral("June invoice"));
    EXPECT_EQ(cell(first, "lineDebit"), QStringLiteral("1,234.50"));
    // A side that is zero is left blank, not written as 0.00. The third line, zero on both sides,
    // therefore has two blank amounts, and without a partner it has no partner label.
    EXPECT_EQ(cell(first, "lineCredit"), QString());
    QWidget* zero = posted->lineRows().at(2);
    EXPECT_EQ(cell(zero, "lineDebit"), QString());
    EXPECT_EQ(cell(zero, "lineCredit"), QString());
    EXPECT_EQ(cell(zero, "linePartner"), QStringLiteral("<none>"));
    EXPECT_EQ(posted->postButton(), nullptr);

    // A cancelled entry is grey like a draft but offers no Post; a draft does.
    JournalEntryCard* gone = card(screen, "JE/00002");
    gone->setExpanded(true);
    EXPECT_EQ(gone->postButton(), nullptr);
    EXPECT_EQ(gone->memoLabel(), nullptr);
    JournalEntryCard* draft = card(screen, "JE/00003");
    draft->setExpanded(true);
    ASSERT_NE(draft->postButton(), nullptr);

    // Posting it reloads the list: the entry is posted, with no Post button.
    ASSERT_TRUE(waitFor(screen, &JournalEntryListScreen::loaded,
                        [&] { QTest::mouseClick(draft->postButton(), Qt::LeftButton); }));
    EXPECT_EQ(journalEntries.getEntryById(3)->state, QStringLiteral("posted"));
    // The card is fetched anew because the reload may have replaced it; draft must not be used
    // past this point.
    JournalEntryCard* reloaded = card(screen, "JE/00003");
    reloaded->setExpanded(true);
    EXPECT_EQ(reloaded->postButton(), nullptr);
}

TEST_F(JournalEntryListScreenTest, PostingAnUnbalancedOrVanishedDraftSaysSo)
{
    // The lines differ by 10 (100 debit, 90 credit), which is what the post has to refuse.
    storeRawDraft(1, QStringLiteral("JE/00001"), 100, 90);
    post(entryAt(1, 9), {{"1000", 5, 0}, {"4000", 0, 5}}, "draft");
    JournalEntryListScreen* screen = openList();
    JournalEntryCard* unbalanced = card(screen, "JE/00001");
    ASSERT_NE(unbalanced, nullptr);
    unbalanced->setExpanded(true);
    // A refused post does not reload, so the wait is for postEnded; waiting for loaded would time
    // out.
    ASSERT_TRUE(waitFor(screen, &JournalEntryListScreen::postEnded,
                        [&] { QTest::mouseClick(unbalanced->postButton(), Qt::LeftButton); }));
    EXPECT_EQ(snack(), QStringLiteral("Error: Cannot post unbalanced journal entry!"));
    EXPECT_EQ(journalEntries.getEntryById(1)->state, QStringLiteral("draft"));
    EXPECT_EQ(card(screen, "JE/00001"), unbalanced);  // the list stays as it was

    JournalEntryCard* other = card(screen, "JE/00002");
    other->setExpanded(true);
    // The entry is deleted behind the screen's back, so the card still offers Post for a record
    // that is gone. Unlike the unbalanced case this one does reload, which takes the stale card
    // off the list.
    ASSERT_TRUE(journalEntries.deleteEntry(other->entry().id.value()));
    ASSERT_TRUE(waitFor(screen, &JournalEntryListScreen::loaded,
                        [&] { QTest::mouseClick(other->postButton(), Qt::LeftButton); }));
    EXPECT_EQ(snack(), QStringLiteral("Error: This journal entry no longer exists"));
    EXPECT_EQ(names(screen), QStringList{"JE/00001"});
}

TEST_F(JournalEntryListScreenTest, PostAsksForTheAccountingRightWhenItRuns)
{
    post(entryAt(1, 9), {{"1000", 5, 0}, {"4000", 0, 5}}, "draft");
    JournalEntryListScreen* screen = openList();
    JournalEntryCard* draft = screen->cards().at(0);
    draft->setExpanded(true);
    // The card was opened while the signed-in user could still post, and its Post button stays
    // after the clerk signs in. Hiding the button is thus not enough: the right has to be asked
    // for at the press.
    addUser({QStringLiteral("clerk"), {}, {}, false, {QStringLiteral("pos.access")}});
    signIn(QStringLiteral("clerk"));
    ASSERT_TRUE(waitFor(screen, &JournalEntryListScreen::postEnded,
                        [&] { QTest::mouseClick(draft->postButton(), Qt::LeftButton); }));
    EXPECT_EQ(snack(), QStringLiteral("Error: You do not have permission to post journal entries."));
    EXPECT_EQ(journalEntries.getEntryById(1)->state, QStringLiteral("draft"));
}

TEST_F(JournalEntryListScreenTest, NewOpensTheFormFramedAndASaveReloadsTheList)
{
    // Without this registration builderFor() would have no builder to give for the list, and
    // calling its result would fail.
    registerAccountingScreens(ledgerServices());
    auto* screen = qobject_cast<JournalEntryListScreen*>(MenuScreens::builderFor("JournalEntryListScreen")());
    ASSERT_NE(screen, nullptr);
    // The test starts no load of its own, unlike openList(); the first loaded has to come from the
    // screen as the registered builder made it.
    openFramed(screen, &JournalEntryListScreen::loaded);
    EXPECT_TRUE(screen->page()->showsNoData());
    EXPECT_EQ(screen->page()->addButton()->text(), QStringLiteral("New"));

    QTest::mouseClick(screen->page()->addButton(), Qt::LeftButton);
    auto* form = topForm<JournalEntryFormScreen>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(qobject_cast<OdooScaffold*>(navigator.top())->title(), QStringLiteral("New Journal Entry"));
    // The entry is posted directly and saved is emitted by hand, so only the link between the
    // form's signal and the list's reload is tested, not the form's own saving.
    post(entryAt(1, 9), {{"1000", 5, 0}, {"4000", 0, 5}}, "draft");
    ASSERT_TRUE(waitFor(screen, &JournalEntryListScreen::loaded, [&] { Q_EMIT form->saved(); }));
    EXPECT_EQ(names(screen), QStringList{"JE/00001"});
}

}  // namespace
