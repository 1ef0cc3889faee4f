#include "core/partners/partner_store.h"
#include "ledger_screens_fixture.h"
#include "support/screenshots.h"
#include "ui/accounting/journal_entry_form_screen.h"
#include "ui/accounting/journal_entry_line_row.h"
#include "ui/accounting/journal_partner_picker.h"

#include <QComboBox>
#include <QLineEdit>

// Pictures the journal entry form (a stored entry with a partner, and a new
// one out of balance) and the partner picker, in English and Arabic, light
// and dark. They are written when VAXEL_SCREENSHOTS names a folder.
namespace {

class JournalEntryFormLooks : public LedgerLooksFixture {
protected:
    JournalEntryFormScreen* openEntryForm(std::optional<JournalEntry> entry)
    {
        return openFramed(new JournalEntryFormScreen(ledgerServices(), std::move(entry)),
                          &JournalEntryFormScreen::loaded, QStringLiteral("New Journal Entry"));
    }
};

TEST_P(JournalEntryFormLooks, StoredAndNewEntryAndThePartnerPicker)
{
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
    JournalEntryFormScreen* form = openEntryForm(journalEntries.getEntryById(id));
    saveScreenshot(navigator, QStringLiteral("journal_entry_form") + suffix);

    navigator.goHome();
    form = openEntryForm(std::nullopt);
    JournalEntryLineRow* first = form->lineRows().at(0);
    first->accountBox()->setCurrentIndex(0);
    QTest::keyClicks(first->debitField(), QStringLiteral("100"));
    QTest::keyClicks(form->lineRows().at(1)->creditField(), QStringLiteral("90"));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);  // the second line has no account
    QTest::qWait(50);
    saveScreenshot(navigator, QStringLiteral("journal_entry_form_new") + suffix);

    first->pickPartner();
    auto* picker = first->findChild<JournalPartnerPicker*>();
    ASSERT_NE(picker, nullptr);
    showAndSaveScreenshot(*picker, QStringLiteral("journal_entry_partner_picker") + suffix);
    picker->reject();
}

INSTANTIATE_TEST_SUITE_P(Languages, JournalEntryFormLooks, kLedgerLooks, LedgerLooksFixture::lookName);

}  // namespace
