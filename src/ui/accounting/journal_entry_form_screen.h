#pragma once

#include "core/accounting/account.h"
#include "core/accounting/account_journal.h"
#include "core/accounting/journal_entry.h"
#include "core/accounting/journal_entry_form_state.h"
#include "core/accounting/journal_line_item.h"
#include "ui/accounting/ledger_look.h"
#include "ui/accounting/ledger_screen_services.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class JournalEntryLineRow;
class JournalPartnerModel;
class JournalEntryHeader;
class JournalEntryTotals;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QLayout;
class QVBoxLayout;

// The editor of one journal entry: journal, date, reference and memo over a
// table of lines (account, partner, label, debit, credit) with running
// totals and a balance indicator. Without an entry it makes a new manual
// entry, stored as a draft; with a draft or cancelled one it changes that
// entry's date, journal, reference, memo and lines and keeps the rest (its
// number and state). A posted entry only shows, without Save: what it put in
// the books stays (the entry service refuses the change too). It never
// posts, cancels or deletes.
//
// The form has no frame of its own: its opener frames it and hears saved().
// Changing the books takes the accounting right, asked when the form opens
// (without it the form only shows) and again when Save runs. Reads and the
// save run off the UI thread.
class JournalEntryFormScreen : public QWidget {
    Q_OBJECT
public:
    // The right of the accounting application.
    static constexpr const char* kRight = "accounting.access";

    JournalEntryFormScreen(LedgerScreenServices services, std::optional<JournalEntry> entry, QWidget* parent = nullptr);
    ~JournalEntryFormScreen() override;

    bool isLoading() const { return state_.isLoading(); }
    bool isReadOnly() const { return state_.isReadOnly(); }
    bool isSaving() const { return state_.isSaving(); }
    QComboBox* journalBox() const;
    QLabel* journalError() const;
    // Shows the entry date; a click opens the picker.
    QPushButton* dateButton() const;
    QDialog* datePicker() const { return datePicker_; }
    QLineEdit* referenceField() const;
    QLineEdit* memoField() const;
    const std::vector<JournalEntryLineRow*>& lineRows() const { return rows_; }
    QPushButton* addLineButton() const { return addLine_; }
    QLabel* debitTotal() const;
    QLabel* creditTotal() const;
    QLabel* balanceLabel() const;
    QPushButton* saveButton() const { return bar_.save; }
    QPushButton* discardButton() const { return bar_.outlined; }
    QToolButton* refreshButton() const { return bar_.refresh; }
    const std::vector<Account>& offeredAccounts() const { return *accounts_; }
    const std::vector<AccountJournal>& journals() const { return state_.journals(); }
    JournalPartnerModel* partners() const { return partners_; }
    QDateTime entryDate() const { return state_.entryDate(); }

    // Reads journals, accounts and partners again (after the default data is
    // set up) and puts the lines back as they were stored: unsaved changes go.
    void loadData();
    void addLine();
    void save();

Q_SIGNALS:
    // A load has ended, read or failed.
    void loaded();
    // The entry was stored; the page closes.
    void saved();
    // A save ended without storing; the message is shown.
    void saveFailed(const QString& message);

protected:
    void changeEvent(QEvent* event) override;

private:
    // What a load reads, off the UI thread.
    struct Loaded;

    void build();
    QWidget* buildForm();
    // Stores the entry off the UI thread, then closes the page.
    void store(const JournalEntry& entry);
    void retranslate();
    void apply(const Loaded& data);
    void setLines(const std::vector<JournalLineItem>& lines);
    void appendRow(const JournalLineItem& line);
    void removeLine(const QString& lineId);
    void layOutRows();
    void updateTotals();
    void setReadOnly(bool readOnly);
    // The accounting right, on an entry that is not posted.
    bool mayChange() const;
    void fail(const QString& message);
    void showDate();
    void pickDate();

    LedgerScreenServices services_;
    JournalEntryFormState state_;
    int loadRun_ = 0;
    std::shared_ptr<const std::vector<Account>> accounts_;
    JournalPartnerModel* partners_;
    std::vector<JournalEntryLineRow*> rows_;

    QStackedWidget* pages_ = nullptr;
    LedgerLook::FormBar bar_;
    JournalEntryHeader* header_ = nullptr;
    QPointer<QDialog> datePicker_;
    QVBoxLayout* lines_ = nullptr;
    QPushButton* addLine_ = nullptr;
    JournalEntryTotals* totals_ = nullptr;
};
