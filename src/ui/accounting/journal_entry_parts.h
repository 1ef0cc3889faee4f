#pragma once

#include "core/accounting/journal_entry_form_state.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The head of the journal entry form: the journal (with its error line) and
// the date, then the reference and the memo, each under its caption.
class JournalEntryHeader : public QWidget {
    Q_OBJECT
public:
    explicit JournalEntryHeader(QWidget* parent);

    QComboBox* journal() const { return journal_; }
    QLabel* journalError() const { return journalError_; }
    QPushButton* date() const { return date_; }
    QLineEdit* reference() const { return reference_; }
    QLineEdit* memo() const { return memo_; }

    void retranslate();

private:
    QLabel* journalCaption_;
    QComboBox* journal_;
    QLabel* journalError_;
    QLabel* dateCaption_;
    QPushButton* date_;
    QLabel* referenceCaption_;
    QLineEdit* reference_;
    QLabel* memoCaption_;
    QLineEdit* memo_;
};

// The totals at the end of the form: debit, credit and whether they balance.
class JournalEntryTotals : public QWidget {
    Q_OBJECT
public:
    // caption stands before the totals.
    JournalEntryTotals(const QString& caption, QWidget* parent);

    QLabel* debit() const { return debit_; }
    QLabel* credit() const { return credit_; }
    QLabel* balance() const { return balance_; }

    void draw(const JournalEntryFormState::Totals& totals);

private:
    QLabel* debit_;
    QLabel* credit_;
    QLabel* balance_;
};
