#pragma once

#include "core/accounting/account.h"
#include "ui/accounting/ledger_form_page.h"

#include <optional>

class AccountingService;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The form of one account of the chart, new (none given) or stored: code,
// name, type, the reconcile and deprecated switches and a note. Save checks
// that code and name are given (blanks count as text); a code may repeat
// another account's.
class AccountFormScreen : public LedgerFormPage {
    Q_OBJECT
public:
    AccountFormScreen(AccountingService& accounting, std::optional<Account> account, QWidget* parent = nullptr);

    QLineEdit* codeField() const { return code_; }
    QLineEdit* nameField() const { return name_; }
    QComboBox* typeBox() const { return type_; }
    QCheckBox* reconcileSwitch() const { return reconcile_; }
    QCheckBox* deprecatedSwitch() const { return deprecated_; }
    QPlainTextEdit* notesField() const { return notes_; }
    QLabel* codeError() const { return codeError_; }
    QLabel* nameError() const { return nameError_; }

    void save();

protected:
    void retranslate() override;

private:
    void build();

    AccountingService& accounting_;
    std::optional<Account> account_;

    QLabel* codeCaption_ = nullptr;
    QLineEdit* code_ = nullptr;
    QLabel* codeError_ = nullptr;
    QLabel* nameCaption_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLabel* nameError_ = nullptr;
    QLabel* typeCaption_ = nullptr;
    QComboBox* type_ = nullptr;
    QCheckBox* reconcile_ = nullptr;
    QCheckBox* deprecated_ = nullptr;
    QLabel* notesCaption_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
};
