#pragma once

#include "core/common/money.h"
#include "core/shifts/pos_session.h"

#include <QDialog>
#include <QString>
#include <optional>

class CurrencyFormat;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The count that closes a shift from the shift list or the shift details:
// the closing cash and optional notes. It does not hold the count against
// the expected cash; the close stores the difference.
//
// From the list (no expected cash) it shows the opening balance and an
// empty closing-cash field. From the details it shows the opening balance
// and the expected cash, and the field holds the expected cash, read-only,
// until "Add Adjustment" makes it editable ("Cancel Adjustment" puts the
// expected cash back). Amounts are written with two decimals and the
// currency text. "Close Session" checks the field (empty: "Please enter
// closing balance"; not a number: "Please enter a valid number"; blanks
// around a number are accepted) and closes with the result; "Cancel" or
// Escape give none.
class SessionCountDialog : public QDialog {
    Q_OBJECT
public:
    struct Result {
        double cashBalance = 0;
        // None when the notes field is empty.
        std::optional<QString> notes;
    };

    SessionCountDialog(const PosSession& session, CurrencyFormat& currency, std::optional<Money> expectedCash,
                       QWidget* parent = nullptr);

    const std::optional<Result>& result() const { return result_; }

    QLineEdit* closingCashField() const { return closingCash_; }
    QPlainTextEdit* notesField() const { return notes_; }
    // Null from the list.
    QPushButton* adjustButton() const { return adjust_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* closeButton() const { return close_; }
    // The check's message under the field; empty while none is shown.
    QString fieldError() const;

    // The message of a failed check of a closing-cash text; empty when it is
    // an amount.
    static QString checkClosingCash(const QString& text, const QObject* context);
    // The currency text after an amount: the configured symbol, else the
    // text table's (EGP).
    static QString currencyText(const CurrencyFormat& currency, const QObject* context);

private:
    // The opening and the expected cash, each on a line of a box.
    QWidget* summaryBox(double opening, const QObject* context);
    QWidget* openingLine(double opening, const QObject* context);
    // The expected cash in the field, read-only, and the button that makes it editable.
    void buildAdjustment(const QObject* context);
    void buildButtons(const QString& closeText, const QObject* context);
    void toggleAdjustment();
    void confirm();
    QString amount(double value) const;

    const CurrencyFormat& currency_;
    QString currencyText_;
    std::optional<Money> expectedCash_;
    QLineEdit* closingCash_;
    QLabel* error_;
    QPlainTextEdit* notes_;
    QPushButton* adjust_ = nullptr;
    QPushButton* cancel_;
    QPushButton* close_;
    std::optional<Result> result_;
};
