/*
 * Runs both tests once for each look in kLedgerLooks. The first stores two partners and a posted
 * entry, opens that entry, then goes home and opens a blank form in the same navigator; the
 * fixture's suffix ends each picture's name and keeps the looks apart. The second uses neither
 * store nor navigator: it builds a card from an entry in memory and compares its texts with what
 * BidiText gives for the same data.
 */
#include "core/partners/partner_store.h"
#include "ledger_screens_fixture.h"
#include "support/screenshots.h"
#include "ui/accounting/journal_entry_card.h"
#include "ui/accounting/journal_entry_form_screen.h"
#include "ui/accounting/journal_entry_line_row.h"
#include "ui/accounting/journal_partner_picker.h"

#include "ui/widgets/bidi_text.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

// Pictures the journal entry form (a stored entry with a partner, and a new
// one out of balance) and the partner picker, in English and Arabic, light
// and dark. They are written when VAXEL_SCREENSHOTS names a folder.
namespace {

class JournalEntryFormLooks : public LedgerLooksFixture {
protected:
    // An empty optional opens a blank form and a filled one opens that entry; the title passed
    // along is the same for both.
    JournalEntryFormScreen* openEntryForm(std::optional<JournalEntry> entry)
    {
        return openFramed(new JournalEntryFormScreen(ledgerServices(), std::move(entry)),
                          &JournalEntryFormScreen::loaded, QStringLiteral("New Journal Entry"));
    }
};

TEST_P(JournalEntryFormLooks, StoredAndNewEntryAndThePartnerPicker)
{
    // The accounts have to exist before a form opens, since the blank form below picks the first
    // item of an account box.
    accounting.initDefaultData();
    store.writeTable(PartnerStore::kTable, {Partner(1, QStringLiteral("شركة النور للتجارة والتوزيع المحدودة")).toMap(),
                                            Partner(2, QStringLiteral("Amal Foods")).toMap()});
    JournalEntry stored;
    stored.date = QDateTime(QDate(2025, 6, 1), QTime(8, 0));
    stored.journalId = 5;
    stored.state = QStringLiteral("posted");
    stored.referenceName = QStringLiteral("INV/2025/0042");
    stored.memo = QStringLiteral("Monthly rent");
    JournalLine debit;
    debit.accountCode = QStringLiteral("6100");
    debit.accountName = QStringLiteral("General Expenses");
    debit.debit = 1250.5;
    debit.label = QStringLiteral("June rent");
    debit.partnerId = 1;
    debit.partnerName = QStringLiteral("شركة النور للتجارة والتوزيع المحدودة");
    JournalLine credit;
    credit.accountCode = QStringLiteral("1001");
    credit.accountName = QStringLiteral("Bank");
    credit.credit = 1250.5;
    stored.lines = {debit, credit};
    const long long id = journalEntries.createEntry(stored);
    // The entry is read back by its id, so the form is given what the store returns and not the
    // object built above.
    JournalEntryFormScreen* form = openEntryForm(journalEntries.getEntryById(id));
    saveScreenshot(navigator, QStringLiteral("journal_entry_form") + suffix);

    navigator.goHome();
    form = openEntryForm(std::nullopt);
    JournalEntryLineRow* first = form->lineRows().at(0);
    first->accountBox()->setCurrentIndex(0);
    // 100 against 90 leaves the form 10 out of balance for its picture.
    QTest::keyClicks(first->debitField(), QStringLiteral("100"));
    QTest::keyClicks(form->lineRows().at(1)->creditField(), QStringLiteral("90"));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);  // the second line has no account
    // Gives the event loop time to paint what the click on Save brought up.
    QTest::qWait(50);
    saveScreenshot(navigator, QStringLiteral("journal_entry_form_new") + suffix);

    first->pickPartner();
    // pickPartner returns while the picker is still open, so the picker can be found as a child of
    // its row and pictured.
    auto* picker = first->findChild<JournalPartnerPicker*>();
    ASSERT_NE(picker, nullptr);
    showAndSaveScreenshot(*picker, QStringLiteral("journal_entry_partner_picker") + suffix);
    // Ends the dialog without a choice before the test leaves the form.
    picker->reject();
}

// An entry's card in either language: its words are the interface's, and
// each piece of data (a mixed Arabic and Latin label, a partner, a code) is
// set apart in its own direction, so that the text around it keeps its order.
TEST_P(JournalEntryFormLooks, AnEntrysCardKeepsMixedTextInOrder)
{
    const bool arabic = QString::fromLatin1(GetParam().language) == QLatin1String("ar");
    JournalEntry entry;
    entry.id = 7;
    entry.name = QStringLiteral("JE/00007");
    entry.date = QDateTime(QDate(2025, 6, 1), QTime(8, 0));
    entry.state = QStringLiteral("posted");
    entry.memo = QStringLiteral("دفعة INV/2025/0042 (Cash)");
    JournalLine line;
    line.accountCode = QStringLiteral("1000");
    line.accountName = QStringLiteral("الصندوق");
    line.debit = 40;
    line.partnerName = QStringLiteral("Mona (منى)");
    line.label = QStringLiteral("Payment for invoice فاتورة/0001");
    entry.lines = {line};
    JournalEntryCard card(entry);
    card.setExpanded(true);
    ASSERT_NE(card.memoLabel(), nullptr);
    const QString memoWord = arabic ? QStringLiteral("البيان") : QStringLiteral("Memo");
    // The word and the colon follow the interface's direction; the memo's own text is what gets
    // wrapped.
    EXPECT_EQ(card.memoLabel()->text(), memoWord + QStringLiteral(": ") + BidiText::ownDirection(*entry.memo));
    ASSERT_EQ(card.lineRows().size(), 1);
    QWidget* row = card.lineRows().front();
    // A label that is not found gives an empty string, so a missing widget shows up as a failed
    // comparison and no null pointer is read.
    const auto text = [row](const char* name) {
        const QLabel* label = row->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QString();
    };
    EXPECT_EQ(text("lineLabel"), BidiText::ownDirection(*line.label));
    EXPECT_EQ(text("linePartner"), BidiText::ownDirection(*line.partnerName));
    EXPECT_EQ(card.layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
}

// lookName supplies the last part of each test's name, so it has to give a different name for each
// look.
INSTANTIATE_TEST_SUITE_P(Languages, JournalEntryFormLooks, kLedgerLooks, LedgerLooksFixture::lookName);

}  // namespace
