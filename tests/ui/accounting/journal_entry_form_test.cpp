/*
 * Tests the journal entry form by working its widgets and then reading back what the store holds.
 * The driver class opens a form, chooses accounts, types amounts and saves; both the table of edge
 * cases and the single tests go through it. In a case, arrange fills the store and names the entry
 * to open, the form opens, and act works on it. A save that succeeds closes the form, so tests
 * then read the stored entries and call open again before they touch another widget.
 */
#include "core/accounting/journal_entry.h"
#include "core/accounting/journal_entry_service.h"
#include "core/partners/partner.h"
#include "core/partners/partner_store.h"
#include "ledger_screens_fixture.h"
#include "support/broken_table.h"
#include "support/tab_order.h"
#include "ui/accounting/journal_entry_form_screen.h"
#include "ui/accounting/journal_entry_line_row.h"
#include "ui/accounting/journal_partner_model.h"
#include "ui/accounting/journal_partner_picker.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QSignalSpy>
#include <functional>

namespace {

// Drives the journal entry form through its widgets over a fresh ledger.
class JournalEntryFormDriver : public LedgerScreensFixture {
public:
    using LedgerScreensFixture::accounting;
    using LedgerScreensFixture::currentItem;
    using LedgerScreensFixture::itemIndex;
    using LedgerScreensFixture::journalEntries;
    using LedgerScreensFixture::kLedgerNow;
    using LedgerScreensFixture::plain;
    using LedgerScreensFixture::store;

    // The form opened last, held without ownership. The row, typing and saving helpers all go
    // through it, so open has to come before them.
    JournalEntryFormScreen* form = nullptr;

    // Without an argument the form is blank. The entry is taken by value and moved into the form,
    // so a caller's own copy stays as it was.
    void open(std::optional<JournalEntry> entry = std::nullopt)
    {
        form = openFramed(new JournalEntryFormScreen(ledgerServices(), std::move(entry)),
                          &JournalEntryFormScreen::loaded, QStringLiteral("New Journal Entry"));
        ASSERT_FALSE(form->isLoading());
    }

    // The row is looked up afresh at each call, because lines may be added, removed or reloaded
    // between two steps.
    JournalEntryLineRow* row(std::size_t i) { return form->lineRows().at(i); }

    void chooseAccount(std::size_t i, const QString& code)
    {
        QComboBox* box = row(i)->accountBox();
        // Items read "code - name", so the search is for an item that starts with, say, "1000 - ".
        // The dash keeps a longer code such as 10001 from matching, and a negative index means
        // that no item did.
        const int index = itemIndex(box, code + QStringLiteral(" - "), true);
        ASSERT_GE(index, 0) << code.toStdString();
        box->setCurrentIndex(index);
    }
    // keyClicks sends keys without clearing the field, so text already there stays unless it is
    // selected first.
    void typeDebit(std::size_t i, const QString& text) { QTest::keyClicks(row(i)->debitField(), text); }
    void typeCredit(std::size_t i, const QString& text) { QTest::keyClicks(row(i)->creditField(), text); }
    // Two lines on cash and sales.
    void twoAccounts()
    {
        chooseAccount(0, QStringLiteral("1000"));
        chooseAccount(1, QStringLiteral("4000"));
    }

    // Presses Save and waits until it has ended; true when the entry was
    // stored (the page then closes and the form goes).
    bool save()
    {
        // A successful save destroys the form while this method is still waiting. The QPointer
        // then becomes null, and the wait tests it before it calls isSaving; in the other order a
        // dead object would be used.
        QPointer<JournalEntryFormScreen> shown = form;
        // Both spies are in place before the click, since a result may be signalled while the
        // click is still being handled. A save that ends without either signal is noticed through
        // isSaving.
        QSignalSpy saved(form, &JournalEntryFormScreen::saved);
        QSignalSpy failed(form, &JournalEntryFormScreen::saveFailed);
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        (void)QTest::qWaitFor([&] { return !saved.isEmpty() || !failed.isEmpty() || !shown || !shown->isSaving(); },
                              5000);
        // Read from the spy because the form may be gone. A refusal, a failure and a wait that
        // runs out after 5 seconds all give false.
        return !saved.isEmpty();
    }

    QString shownSnack() { return snack(); }
    std::vector<JournalEntry> entries() { return journalEntries.getAllEntries(); }
    // Gives 0 when no journal has the code, and also when the journal found has no id.
    long long journalId(const char* code)
    {
        for (const AccountJournal& j : accounting.getJournals()) {
            if (j.code == QLatin1String(code)) return j.id.value_or(0);
        }
        return 0;
    }

    // A stored entry of two lines, 1000 against 4000, in the given state.
    JournalEntry storedEntry(long long journal, const char* state, const QString& code = QStringLiteral("4000"))
    {
        // The default accounts are made first, so that the form can match the lines to them. A
        // code that is not among them, such as 5555, is still stored as given.
        accounting.initDefaultData();
        JournalEntry entry;
        entry.date = QDateTime(QDate(2025, 5, 2), QTime(9, 0));
        entry.journalId = journal;
        // This name matches no particular journal, so a test can tell whether a save wrote the
        // name of the journal chosen in the form.
        entry.journalName = QStringLiteral("Old");
        entry.state = QString::fromLatin1(state);
        entry.referenceType = QStringLiteral("manual");
        entry.referenceName = QStringLiteral("REF-7");
        entry.memo = QStringLiteral("memo");
        JournalLine cash;
        cash.accountCode = QStringLiteral("1000");
        cash.accountName = QStringLiteral("Cash");
        cash.debit = 25;
        cash.label = QStringLiteral("till");
        JournalLine other;
        other.accountCode = code;
        other.accountName = QStringLiteral("Somewhere");
        other.credit = 25;
        entry.lines = {cash, other};
        const long long id = journalEntries.createEntry(entry);
        // The entry is read back so that the caller gets it with the id it was stored under.
        return *journalEntries.getEntryById(id);
    }
};

// One edge case: what is stored first (the entry to open, if any), what is
// done through the widgets, and what must show or be stored then.
struct EntryFormCase {
    // Also becomes the test's name, so it may hold just letters, digits and underscores, and no
    // two cases may share one.
    const char* name;
    // Runs before any form is open, so it may use the store and the services but not the form or
    // its rows. Returning nullopt asks for a blank form.
    std::function<std::optional<JournalEntry>(JournalEntryFormDriver&)> arrange;
    // Runs once the form has loaded. An ASSERT in it leaves the function at once, which also ends
    // the case, as nothing follows it in the test.
    std::function<void(JournalEntryFormDriver&)> act;
};

// GetParam supplies the case, and the fixture passes itself to the case's functions as the driver.
class JournalEntryFormCases : public JournalEntryFormDriver, public ::testing::WithParamInterface<EntryFormCase> {};

const auto kNewEntry = [](JournalEntryFormDriver&) -> std::optional<JournalEntry> { return std::nullopt; };

// The table is built before main, when no fixture exists yet, so the functions capture nothing and
// are handed the driver as an argument.
const std::vector<EntryFormCase> kEntryFormCases = {
    {"DebitAboveCredit", kNewEntry,
     [](JournalEntryFormDriver& d) {
         d.twoAccounts();
         d.typeDebit(0, QStringLiteral("100"));
         d.typeCredit(1, QStringLiteral("90"));
         // Debit less credit is 100 - 90 = 10. The label follows the typing, before Save is
         // pressed.
         EXPECT_EQ(d.form->balanceLabel()->text(), QStringLiteral("Unbalanced: 10.00"));
         EXPECT_EQ(d.form->debitTotal()->text(), QStringLiteral("Debit: 100.00"));
         EXPECT_EQ(d.form->creditTotal()->text(), QStringLiteral("Credit: 90.00"));
         EXPECT_FALSE(d.save());
         EXPECT_EQ(d.shownSnack(), QStringLiteral("Entry is not balanced. Difference: 10.00"));
         EXPECT_TRUE(d.entries().empty());
     }},
    {"SwappedAmountsGiveANegativeDifference", kNewEntry,
     [](JournalEntryFormDriver& d) {
         d.twoAccounts();
         d.typeCredit(0, QStringLiteral("100"));
         d.typeDebit(1, QStringLiteral("90"));
         // The label shows the size of the difference, while the snack bar keeps its sign: debit
         // 90 less credit 100 is -10.00.
         EXPECT_EQ(d.form->balanceLabel()->text(), QStringLiteral("Unbalanced: 10.00"));
         EXPECT_FALSE(d.save());
         EXPECT_EQ(d.shownSnack(), QStringLiteral("Entry is not balanced. Difference: -10.00"));
     }},
    {"WithinACentBalancesAndIsStoredAsADraft", kNewEntry,
     [](JournalEntryFormDriver& d) {
         d.twoAccounts();
         // The gap of 0.004 is less than a cent, so the entry counts as balanced, yet the debit is
         // stored as typed, not rounded to 100.00.
         d.typeDebit(0, QStringLiteral("100.004"));
         d.typeCredit(1, QStringLiteral("100"));
         QTest::keyClicks(d.row(0)->labelField(), QStringLiteral("float"));
         QTest::keyClicks(d.form->referenceField(), QStringLiteral("R-1"));
         EXPECT_EQ(d.form->balanceLabel()->text(), QStringLiteral("Balanced"));
         ASSERT_TRUE(d.save());
         const std::vector<JournalEntry> stored = d.entries();
         ASSERT_EQ(stored.size(), 1u);
         const JournalEntry& e = stored.front();
         EXPECT_EQ(e.name, QStringLiteral("JE/00001"));
         EXPECT_EQ(e.state, QStringLiteral("draft"));
         EXPECT_EQ(e.referenceType, QStringLiteral("manual"));
         EXPECT_EQ(e.referenceName, QStringLiteral("R-1"));
         // The memo is an optional, and comparing it with a QString requires it to hold a value. A
         // memo left blank is therefore stored as empty text, whereas a missing reference id or
         // partner id is stored as no value.
         EXPECT_EQ(e.memo, QString());
         EXPECT_FALSE(e.referenceId);
         EXPECT_EQ(e.journalId, d.journalId("MISC"));
         // No day was picked, so the entry keeps the fixture's present moment with its time of
         // day.
         EXPECT_EQ(e.date, JournalEntryFormDriver::kLedgerNow);
         ASSERT_EQ(e.lines.size(), 2u);
         EXPECT_EQ(e.lines[0].accountCode, QStringLiteral("1000"));
         EXPECT_DOUBLE_EQ(e.lines[0].debit, 100.004);
         EXPECT_EQ(e.lines[0].label, QStringLiteral("float"));
         EXPECT_EQ(e.lines[1].label, QString());
         EXPECT_FALSE(e.lines[1].partnerId);
     }},
    {"TextThatIsNoNumberCountsAsZero", kNewEntry,
     [](JournalEntryFormDriver& d) {
         d.typeDebit(0, QStringLiteral("abc"));
         EXPECT_DOUBLE_EQ(d.row(0)->line().debit, 0.0);
         EXPECT_EQ(d.form->debitTotal()->text(), QStringLiteral("Debit: 0.00"));
         // Zero against zero is no difference, so the label says balanced although no account is
         // chosen; accounts are checked when Save runs.
         EXPECT_EQ(d.form->balanceLabel()->text(), QStringLiteral("Balanced"));
     }},
    {"ACreditClearsTheDebitOfItsLine", kNewEntry,
     [](JournalEntryFormDriver& d) {
         d.typeDebit(0, QStringLiteral("50"));
         // The second amount empties the debit field of the same line, so the two fifties do not
         // balance each other: the totals are 0.00 and 50.00.
         d.typeCredit(0, QStringLiteral("50"));
         EXPECT_DOUBLE_EQ(d.row(0)->line().debit, 0.0);
         EXPECT_DOUBLE_EQ(d.row(0)->line().credit, 50.0);
         EXPECT_EQ(d.row(0)->debitField()->text(), QString());
         EXPECT_EQ(d.form->debitTotal()->text(), QStringLiteral("Debit: 0.00"));
         EXPECT_EQ(d.form->creditTotal()->text(), QStringLiteral("Credit: 50.00"));
     }},
    {"RemovingEveryLineBalancesAndStoresNoLines", kNewEntry,
     [](JournalEntryFormDriver& d) {
         d.typeDebit(0, QStringLiteral("70"));
         QTest::mouseClick(d.row(0)->removeButton(), Qt::LeftButton);
         // Index 0 again, because the second line has moved up into the place of the one just
         // removed.
         QTest::mouseClick(d.row(0)->removeButton(), Qt::LeftButton);
         EXPECT_TRUE(d.form->lineRows().empty());
         EXPECT_EQ(d.form->debitTotal()->text(), QStringLiteral("Debit: 0.00"));
         EXPECT_EQ(d.form->creditTotal()->text(), QStringLiteral("Credit: 0.00"));
         EXPECT_EQ(d.form->balanceLabel()->text(), QStringLiteral("Balanced"));
         // With no lines there is no account to ask for and the totals are equal, so nothing stops
         // the save.
         ASSERT_TRUE(d.save());
         ASSERT_EQ(d.entries().size(), 1u);
         EXPECT_TRUE(d.entries().front().lines.empty());
     }},
    {"ACodeHeldTwiceIsOfferedOnce",
     [](JournalEntryFormDriver& d) -> std::optional<JournalEntry> {
         d.accounting.initDefaultData();
         // The store takes a second account with the code 1000. The form then offers the one made
         // earlier, Cash, and leaves out the copy.
         d.accounting.createAccount(Account::made("1000", "Cash Copy", "cash"));
         return std::nullopt;
     },
     [](JournalEntryFormDriver& d) {
         QComboBox* box = d.row(0)->accountBox();
         EXPECT_GE(d.itemIndex(box, QStringLiteral("1000 - Cash")), 0);
         EXPECT_LT(d.itemIndex(box, QStringLiteral("1000 - Cash Copy")), 0);
         QStringList codes;
         for (const Account& a : d.form->offeredAccounts()) codes << a.code;
         EXPECT_EQ(codes.count(QStringLiteral("1000")), 1);
         QStringList sorted = codes;
         // Comparing the list with its sorted copy shows that the accounts are offered in order of
         // their code.
         std::sort(sorted.begin(), sorted.end());
         EXPECT_EQ(codes, sorted);
     }},
    {"AnEntryOfADeletedJournalMovesToTheFirst",
     [](JournalEntryFormDriver& d) -> std::optional<JournalEntry> { return d.storedEntry(999, "draft"); },
     [](JournalEntryFormDriver& d) {
         // No journal has the id 999, so the form falls back to the first journal, whereas a blank
         // form starts on MISC.
         EXPECT_EQ(d.currentItem(d.form->journalBox()), QStringLiteral("INV - Customer Invoices"));
         EXPECT_EQ(d.plain(d.form->dateButton()->text()), QStringLiteral("02/05/2025"));
         EXPECT_EQ(d.form->referenceField()->text(), QStringLiteral("REF-7"));
         ASSERT_TRUE(d.save());
         const JournalEntry stored = d.entries().front();
         EXPECT_EQ(stored.journalId, d.journalId("INV"));
         EXPECT_EQ(stored.journalName, QStringLiteral("Customer Invoices"));
         // The move to another journal keeps the entry's time of 09:00, even though the date
         // button shows the day alone.
         EXPECT_EQ(stored.date, QDateTime(QDate(2025, 5, 2), QTime(9, 0)));
     }},
    {"ALineWhoseAccountIsGoneMustBeGivenOne",
     [](JournalEntryFormDriver& d) -> std::optional<JournalEntry> {
         return d.storedEntry(d.journalId("MISC"), "draft", QStringLiteral("5555"));
     },
     [](JournalEntryFormDriver& d) {
         EXPECT_EQ(d.row(0)->accountBox()->currentIndex(),
                   d.itemIndex(d.row(0)->accountBox(), QStringLiteral("1000 - Cash")));
         // 5555 matches no account, so the box has no selection, while the line and its amount of
         // 25 are still shown.
         EXPECT_EQ(d.row(1)->accountBox()->currentIndex(), -1);
         EXPECT_EQ(d.row(1)->creditField()->text(), QStringLiteral("25.0"));
         EXPECT_FALSE(d.save());
         EXPECT_EQ(d.row(1)->accountError()->text(), QStringLiteral("Required"));
         EXPECT_TRUE(d.row(0)->accountError()->isHidden());
         // The refused save must leave the store alone, so the line there still has its old code.
         EXPECT_EQ(d.entries().front().lines[1].accountCode, QStringLiteral("5555"));
         d.chooseAccount(1, QStringLiteral("4000"));
         ASSERT_TRUE(d.save());
         EXPECT_EQ(d.entries().front().lines[1].accountCode, QStringLiteral("4000"));
     }},
    {"APostedEntryOpensReadOnlyWithoutSave",
     [](JournalEntryFormDriver& d) -> std::optional<JournalEntry> {
         const JournalEntry entry = d.storedEntry(d.journalId("MISC"), "draft");
         d.journalEntries.postEntry(*entry.id);
         // Read again after posting, because the copy in hand still says draft.
         return d.journalEntries.getEntryById(*entry.id);
     },
     [](JournalEntryFormDriver& d) {
         EXPECT_TRUE(d.form->isReadOnly());
         EXPECT_TRUE(d.form->saveButton()->isHidden());
         EXPECT_FALSE(d.form->addLineButton()->isEnabled());
         EXPECT_TRUE(d.row(0)->labelField()->isReadOnly());
         EXPECT_TRUE(d.row(0)->debitField()->isReadOnly());
         EXPECT_FALSE(d.form->dateButton()->isEnabled());
         // Asked to save anyway, it says why and stores nothing.
         QSignalSpy failed(d.form, &JournalEntryFormScreen::saveFailed);
         // The driver's save clicks the button, which is hidden here, so the form's own method is
         // called. The spy is read straight afterwards, so the refusal has to be signalled before
         // save returns.
         d.form->save();
         ASSERT_EQ(failed.size(), 1);
         EXPECT_EQ(d.shownSnack(), QStringLiteral("Error saving entry: ") +
                                       QString::fromLatin1(JournalEntryService::kPostedNotChanged));
         const JournalEntry stored = d.entries().front();
         EXPECT_EQ(stored.state, QStringLiteral("posted"));
         EXPECT_EQ(stored.lines[0].label, QStringLiteral("till"));
     }},
    {"AnEntryPostedSinceTheFormOpenedIsNotRewritten",
     [](JournalEntryFormDriver& d) -> std::optional<JournalEntry> {
         return d.storedEntry(d.journalId("MISC"), "draft");
     },
     [](JournalEntryFormDriver& d) {
         ASSERT_FALSE(d.form->isReadOnly());
         // Posted through the service while the form holds its draft copy. The form stays
         // editable, so the refusal has to come from the state in the store at the time of saving.
         d.journalEntries.postEntry(*d.entries().front().id);
         // Selecting the old text first makes the typed word replace "till" instead of being added
         // to it.
         d.row(0)->labelField()->selectAll();
         QTest::keyClicks(d.row(0)->labelField(), QStringLiteral("counted"));
         EXPECT_FALSE(d.save());
         EXPECT_EQ(d.shownSnack(), QStringLiteral("Error saving entry: ") +
                                       QString::fromLatin1(JournalEntryService::kPostedNotChanged));
         EXPECT_EQ(d.entries().front().lines[0].label, QStringLiteral("till"));
     }},
};

TEST_P(JournalEntryFormCases, ThroughTheWidgets)
{
    // arrange is evaluated as the argument of open, so its data is in the store before the form is
    // built.
    open(GetParam().arrange(*this));
    // A failed ASSERT in open returns from open alone. Without this check, act would go on with a
    // form that may not be there.
    if (HasFatalFailure()) return;
    GetParam().act(*this);
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, JournalEntryFormCases, ::testing::ValuesIn(kEntryFormCases),
                         [](const ::testing::TestParamInfo<EntryFormCase>& entryCase) {
                             return std::string(entryCase.param.name);
                         });

// The single tests take no parameter, so they have a fixture of their own beside the one for the
// cases.
class JournalEntryFormTest : public JournalEntryFormDriver {};

TEST_F(JournalEntryFormTest, ANewFormOpensOnMiscWithTwoEmptyLinesThatNeedAccounts)
{
    open();
    EXPECT_EQ(currentItem(form->journalBox()), QStringLiteral("MISC - Miscellaneous Operations"));
    ASSERT_EQ(form->lineRows().size(), 2u);
    EXPECT_EQ(plain(form->dateButton()->text()), QStringLiteral("10/06/2025"));
    EXPECT_EQ(form->entryDate(), kLedgerNow);
    EXPECT_EQ(row(0)->debitField()->text(), QString());
    EXPECT_EQ(row(0)->accountBox()->currentIndex(), -1);
    // Two empty lines balance at zero, so it is the missing accounts that stop this save.
    EXPECT_FALSE(save());
    EXPECT_EQ(row(0)->accountError()->text(), QStringLiteral("Required"));
    EXPECT_EQ(row(1)->accountError()->text(), QStringLiteral("Required"));
    EXPECT_TRUE(entries().empty());
    // A day picked becomes the date, without a time of day.
    QTest::mouseClick(form->dateButton(), Qt::LeftButton);
    // The click returns with the picker still open, so its calendar can be reached from here.
    ASSERT_NE(form->datePicker(), nullptr);
    auto* calendar = form->datePicker()->findChild<QCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), kLedgerNow.date());
    EXPECT_EQ(calendar->minimumDate(), QDate(2000, 1, 1));
    calendar->setSelectedDate(QDate(2025, 1, 31));
    // setSelectedDate marks a day without confirming it. Return does that, and it goes to the
    // calendar's inner view, which is the widget that handles the key.
    QTest::keyClick(calendar->findChild<QAbstractItemView*>(), Qt::Key_Return);
    EXPECT_EQ(form->entryDate(), QDateTime(QDate(2025, 1, 31), QTime(0, 0)));
    EXPECT_EQ(plain(form->dateButton()->text()), QStringLiteral("31/01/2025"));
    QTest::mouseClick(form->addLineButton(), Qt::LeftButton);
    EXPECT_EQ(form->lineRows().size(), 3u);
    // Discard closes the page and stores nothing.
    QTest::mouseClick(form->discardButton(), Qt::LeftButton);
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_TRUE(entries().empty());
}

TEST_F(JournalEntryFormTest, WithoutPartnersTheWalkInCustomerIsOfferedAndGivesNoPartnerId)
{
    open();
    EXPECT_EQ(row(0)->partnerButton()->toolTip(), QStringLiteral("Partner (1)"));
    row(0)->pickPartner();
    auto* picker = row(0)->findChild<JournalPartnerPicker*>();
    ASSERT_NE(picker, nullptr);
    // "No Partner" takes row 0, so one partner makes two rows, while the button's tooltip counts
    // the partner alone.
    ASSERT_EQ(picker->list()->model()->rowCount(), 2);
    EXPECT_EQ(picker->list()->model()->index(0, 0).data().toString(), QStringLiteral("No Partner"));
    EXPECT_EQ(picker->list()->model()->index(1, 0).data().toString(), QStringLiteral("Walk-in Customer"));
    QTest::keyClicks(picker->searchField(), QStringLiteral("walk"));
    QTest::keyClick(picker->searchField(), Qt::Key_Return);
    ASSERT_TRUE(row(0)->line().partner);
    EXPECT_EQ(row(0)->partnerButton()->toolTip(), QStringLiteral("Walk-in Customer"));
    twoAccounts();
    typeDebit(0, QStringLiteral("5"));
    typeCredit(1, QStringLiteral("5"));
    ASSERT_TRUE(save());
    const JournalLine line = entries().front().lines[0];
    EXPECT_EQ(line.partnerName, QStringLiteral("Walk-in Customer"));
    // The walk-in customer is stored by name without an id, so the line points at no row of the
    // partner table.
    EXPECT_FALSE(line.partnerId);

    // A partner stored later does not inherit the line.
    PartnerStore partners(store);
    store.writeTable(PartnerStore::kTable, {Partner(1, QStringLiteral("Real Customer")).toMap()});
    open(entries().front());
    // The line has no id to look up, so the new partner with the id 1 is not taken for the walk-in
    // customer.
    EXPECT_FALSE(row(0)->line().partner);
}

TEST_F(JournalEntryFormTest, PartnersAreSearchedByNameAndTheChoiceIsStored)
{
    store.writeTable(PartnerStore::kTable, {Partner(3, QStringLiteral("Zaid Traders")).toMap(),
                                            Partner(4, QStringLiteral("Amal Foods")).toMap(),
                                            Partner(5, QStringLiteral("Basma Supplies")).toMap()});
    open();
    EXPECT_EQ(row(1)->partnerButton()->toolTip(), QStringLiteral("Partner (3)"));
    row(1)->pickPartner();
    auto* picker = row(1)->findChild<JournalPartnerPicker*>();
    ASSERT_NE(picker, nullptr);
    QAbstractItemModel* model = picker->list()->model();
    // Stored as Zaid, Amal, Basma but listed by name, so after "No Partner" Amal is in row 1 and
    // Zaid in row 3.
    EXPECT_EQ(model->index(1, 0).data().toString(), QStringLiteral("Amal Foods"));
    EXPECT_EQ(model->index(3, 0).data().toString(), QStringLiteral("Zaid Traders"));
    // Capitals find "Basma Supplies", so the search ignores case.
    QTest::keyClicks(picker->searchField(), QStringLiteral("BAS"));
    // "No Partner" stays in the list during a search, so one match gives two rows. Return takes
    // the match and not row 0.
    ASSERT_EQ(model->rowCount(), 2);
    QTest::keyClick(picker->searchField(), Qt::Key_Return);
    ASSERT_TRUE(row(1)->line().partner);
    EXPECT_EQ(row(1)->line().partner->id, 5);
    twoAccounts();
    typeDebit(0, QStringLiteral("12.5"));
    typeCredit(1, QStringLiteral("12.5"));
    ASSERT_TRUE(save());
    const JournalLine line = entries().front().lines[1];
    EXPECT_EQ(line.partnerId, 5);
    EXPECT_EQ(line.partnerName, QStringLiteral("Basma Supplies"));

    // Reopened, the line shows its partner; "No Partner" clears it.
    open(entries().front());
    // This line was stored with the id 5, which is still in the table, so the row finds its
    // partner again.
    ASSERT_TRUE(row(1)->line().partner);
    EXPECT_EQ(row(1)->line().partner->name, QStringLiteral("Basma Supplies"));
    row(1)->pickPartner();
    // The first picker belonged to a form that has closed, so the pointer has to be set again from
    // the new row.
    picker = row(1)->findChild<JournalPartnerPicker*>();
    ASSERT_NE(picker, nullptr);
    picker->choose(0);
    EXPECT_FALSE(row(1)->line().partner);
}

TEST_F(JournalEntryFormTest, RefreshPutsTheStoredLinesBack)
{
    const JournalEntry entry = storedEntry(journalId("MISC"), "draft");
    open(entry);
    // This amount, the extra line and the changed reference are not saved, so the refresh has to
    // drop all three.
    typeDebit(0, QStringLiteral("9"));
    QTest::mouseClick(form->addLineButton(), Qt::LeftButton);
    form->referenceField()->setText(QStringLiteral("changed"));
    // The click is passed in as a function, so that waitFor can start watching for loaded before
    // the load begins.
    ASSERT_TRUE(waitFor(form, &JournalEntryFormScreen::loaded,
                        [&] { QTest::mouseClick(form->refreshButton(), Qt::LeftButton); }));
    ASSERT_EQ(form->lineRows().size(), 2u);
    EXPECT_DOUBLE_EQ(row(0)->line().debit, 25.0);
    // An amount from the store is written into its field as 25.0, with one decimal, while the
    // totals show two.
    EXPECT_EQ(row(0)->debitField()->text(), QStringLiteral("25.0"));
    EXPECT_EQ(form->referenceField()->text(), QStringLiteral("REF-7"));
}

TEST_F(JournalEntryFormTest, WithoutTheAccountingRightTheFormOnlyShowsAndSaveRefuses)
{
    // The user holds pos.access and no accounting right, which is enough to open the form but not
    // to change the entry.
    addUser({QStringLiteral("sami"), QStringLiteral("Sami"), {}, false, {QStringLiteral("pos.access")}});
    const JournalEntry entry = storedEntry(journalId("MISC"), "draft");
    signIn(QStringLiteral("sami"));
    open(entry);
    EXPECT_TRUE(form->isReadOnly());
    EXPECT_FALSE(form->saveButton()->isEnabled());
    EXPECT_FALSE(form->addLineButton()->isEnabled());
    EXPECT_TRUE(row(0)->debitField()->isReadOnly());
    EXPECT_FALSE(row(0)->removeButton()->isEnabled());

    // The right is asked again when Save runs: taken away after opening, it stops the save.
    signIn(QStringLiteral("admin"));
    open(entry);
    ASSERT_FALSE(form->isReadOnly());
    // Both fields hold 25.0 and get the same keys, so the entry stays balanced and the refusal
    // below is due to the missing right alone.
    typeDebit(0, QStringLiteral("30"));
    typeCredit(1, QStringLiteral("30"));
    signIn(QStringLiteral("sami"));
    EXPECT_FALSE(save());
    EXPECT_EQ(shownSnack(),
              QStringLiteral("Error saving entry: You do not have permission to change journal entries."));
    // The refused save also makes the open form read-only, and the stored debit is still 25.
    EXPECT_TRUE(form->isReadOnly());
    EXPECT_DOUBLE_EQ(entries().front().lines[0].debit, 25.0);
}

TEST_F(JournalEntryFormTest, AnEntryDeletedMeanwhileSaysSoAndAFailedLoadLeavesTheFormUsable)
{
    const JournalEntry entry = storedEntry(journalId("MISC"), "draft");
    open(entry);
    // Deleted through the service while the form is open, so the save finds no entry under its id.
    // It must report that and not store the entry anew.
    journalEntries.deleteEntry(*entry.id);
    EXPECT_FALSE(save());
    EXPECT_EQ(shownSnack(), QStringLiteral("Error saving entry: This journal entry no longer exists"));
    EXPECT_TRUE(entries().empty());
    // A save that fails leaves the page open, so the same form is still on top with what was
    // typed.
    EXPECT_EQ(topForm<JournalEntryFormScreen>(), form);

    // Breaking the accounts table makes the next load fail. The form signals loaded even then,
    // which is what ends the wait below.
    breakStoredTable(store, AccountingService::kAccounts);
    ASSERT_TRUE(waitFor(form, &JournalEntryFormScreen::loaded, [&] { form->loadData(); }));
    EXPECT_FALSE(form->isLoading());
    EXPECT_TRUE(shownSnack().startsWith(QStringLiteral("Error loading data: "))) << shownSnack().toStdString();
    EXPECT_EQ(form->lineRows().size(), 2u);
    EXPECT_TRUE(form->saveButton()->isEnabled());
}

}  // namespace

TEST_F(JournalEntryFormTest, TabWalksTheHeaderTheLinesThenTheButtonUnderThem)
{
    // A line has six stops and the header eight, so a blank form with two lines has 8 + 12 + 1 =
    // 21 stops, and 27 once a line is added.
    const QStringList line{"lineAccountBox", "linePartnerButton", "lineLabelField",
                           "lineDebitField", "lineCreditField",   "lineRemoveButton"};
    const QStringList head{"saveButton", "discardButton",   "refreshButton",  "QScrollArea",
                           "journalBox", "entryDateButton", "referenceField", "memoField"};
    open();
    EXPECT_EQ(tabOrderOf(form), (head + line + line + QStringList{"addLineButton"}));
    // A line added goes where it stands: under the others, over the button.
    QTest::mouseClick(form->addLineButton(), Qt::LeftButton);
    // Qt puts a new widget at the end of the tab chain, so unless the form reorders it, the added
    // line would come after addLineButton.
    EXPECT_EQ(tabOrderOf(form), (head + line + line + line + QStringList{"addLineButton"}));
}
