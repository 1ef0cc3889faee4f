#pragma once

#include "core/accounting/account.h"
#include "core/accounting/account_journal.h"
#include "ui/accounting/ledger_form_page.h"

#include <optional>
#include <vector>

class AccountingService;
class QComboBox;
class QLabel;
class QLineEdit;

// The form of one journal, new (none given) or stored: name, short code,
// type and default account (any account of the chart, or none). The
// accounts are read when the form opens; Save waits for them. Save checks
// that name and short code are given and stores the journal always active.
class JournalFormScreen : public LedgerFormPage {
    Q_OBJECT
public:
    JournalFormScreen(AccountingService& accounting, std::optional<AccountJournal> journal, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return name_; }
    QLineEdit* codeField() const { return code_; }
    QComboBox* typeBox() const { return type_; }
    QComboBox* defaultAccountBox() const { return account_; }
    QLabel* nameError() const { return nameError_; }
    QLabel* codeError() const { return codeError_; }
    bool accountsLoaded() const { return accountsLoaded_; }

    void save();

Q_SIGNALS:
    // The accounts of the default-account choice are in (or could not be read).
    void accountsReady();

protected:
    void retranslate() override;

private:
    void build();
    void loadAccounts();

    AccountingService& accounting_;
    std::optional<AccountJournal> journal_;
    std::vector<Account> accounts_;
    bool accountsLoaded_ = false;

    QLabel* nameCaption_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLabel* nameError_ = nullptr;
    QLabel* codeCaption_ = nullptr;
    QLineEdit* code_ = nullptr;
    QLabel* codeError_ = nullptr;
    QLabel* typeCaption_ = nullptr;
    QComboBox* type_ = nullptr;
    QComboBox* account_ = nullptr;
};
