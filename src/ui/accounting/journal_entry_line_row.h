#pragma once

#include "core/accounting/account.h"
#include "core/accounting/journal_line_item.h"

#include <QWidget>
#include <memory>
#include <vector>

class JournalPartnerModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The editors of one line of the journal entry form: account, partner,
// label, debit and credit, and the button that removes the line. A debit
// above zero clears the credit and the other way round; text that is not a
// number counts as 0.
class JournalEntryLineRow : public QWidget {
    Q_OBJECT
public:
    // `accounts` are the offered ones; the partner model belongs to the form, whose child the row is.
    JournalEntryLineRow(JournalLineItem line, std::shared_ptr<const std::vector<Account>> accounts,
                        JournalPartnerModel& partners, QWidget* parent = nullptr);

    const JournalLineItem& line() const { return line_; }
    QComboBox* accountBox() const { return account_; }
    QLabel* accountError() const { return accountError_; }
    QPushButton* partnerButton() const { return partner_; }
    QLineEdit* labelField() const { return label_; }
    QLineEdit* debitField() const { return debit_; }
    QLineEdit* creditField() const { return credit_; }
    QToolButton* removeButton() const { return remove_; }

    // Marks the account as required when none is chosen; true when one is.
    bool validate();
    void setReadOnly(bool readOnly);
    // Opens the partner picker (as the partner button does).
    void pickPartner();

    // How the amount fields write an amount: empty for zero, else the
    // shortest decimal text (100 gives "100.0").
    static QString amountText(double amount);
    // The number typed, 0 when the text is not a number.
    static double typedAmount(const QString& text);

Q_SIGNALS:
    // An amount changed (the totals follow).
    void amountsChanged();
    void removeClicked(const QString& lineId);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The account box over its error line.
    QWidget* buildAccount();
    void buildAmounts();
    void showPartner();

    JournalLineItem line_;
    std::shared_ptr<const std::vector<Account>> accounts_;
    JournalPartnerModel& partners_;
    QComboBox* account_;
    QLabel* accountError_;
    QPushButton* partner_;
    QLineEdit* label_;
    QLineEdit* debit_;
    QLineEdit* credit_;
    QToolButton* remove_;
};
