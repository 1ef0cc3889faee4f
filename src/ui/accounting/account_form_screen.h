#pragma once

#include "core/accounting/account.h"

#include <QWidget>
#include <optional>

class AccountingService;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The form of one account of the chart, new (none given) or stored. Save
// checks that code and name are given, stores the account off the UI thread
// and closes the page, telling its opener through saved(); Cancel closes it
// as it is. A failed save leaves everything as typed.
class AccountFormScreen : public QWidget {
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
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    bool isSaving() const { return saving_; }

    void save();

Q_SIGNALS:
    // The account was stored; the page closes.
    void saved();
    // A save ended without storing (the error is shown).
    void saveFailed();

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    void retranslate();
    void fail(const QString& message);

    AccountingService& accounting_;
    std::optional<Account> account_;
    bool saving_ = false;

    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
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
