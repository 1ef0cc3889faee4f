#pragma once

#include "core/shifts/pos_session.h"
#include "core/shifts/session_totals.h"

#include <QDialog>
#include <QFuture>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <optional>

class CurrencyFormat;
class QFrame;
class QLabel;
class QScrollArea;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class ShiftCashService;

// The till's dialog that closes the open shift: the shift's takings per
// tender and the cash that should be in the drawer, the counted cash and
// optional notes. It closes with the count only when the count matches the
// expected cash within the currency's smallest unit (0.01 at two decimals;
// "Count Mismatch" otherwise); the caller then closes the shift with it.
//
// The totals load off the UI thread when the dialog opens; Close waits for
// them, and a load that fails keeps Close off (with the error shown), so
// that no count is ever held against figures that were not read.
class CloseSessionDialog : public QDialog {
    Q_OBJECT
public:
    // Amounts carry the symbol of currency.
    CloseSessionDialog(PosSession shift, ShiftCashService& cash, const CurrencyFormat& currency,
                       QWidget* parent = nullptr);
    ~CloseSessionDialog() override;

    // After the dialog was accepted: the counted cash and the notes.
    double cashBalance() const { return cashBalance_; }
    QString notes() const { return notes_; }

    bool isLoading() const { return loading_; }
    bool loadFailed() const { return loadFailed_; }
    // The totals' expected cash; zero at two decimals until they are read.
    Money expectedCash() const { return expectedCash_; }
    // The count as typed (0 when it is no number) less the expected cash.
    double difference() const { return difference_; }
    const SessionTotals& totals() const { return totals_; }

    QLineEdit* closingCashField() const { return closingCash_; }
    QPlainTextEdit* notesField() const { return notesField_; }
    QPushButton* closeButton() const { return close_; }
    QPushButton* cancelButton() const { return cancel_; }
    // The message under the counted-cash field; empty when none.
    QString fieldError() const;
    // The "Count Mismatch" message while it is shown.
    QMessageBox* mismatchBox() const { return mismatch_; }

    // The currency's decimals, a blank and the currency label.
    QString money(double amount) const;
    QString money(Money amount) const { return money(amount.toReal()); }
    // The icon name of a tender by its name.
    static QString paymentIconName(const QString& name);
    // The difference as the mismatch message writes it: "+1.50 EGP", "-0.02 EGP".
    QString signedMoney(double amount) const;

Q_SIGNALS:
    // The totals were read (or failed to be).
    void loaded();

private:
    void startLoading();
    void applyTotals(const SessionTotals& totals);
    void applyLoadFailure(const QString& error);
    void calculateDifference();
    void onClose();
    void setUpButtons(const QString& closeText);
    QScrollArea* buildFiguresScroll();
    void rebuildFigures();
    QFrame* tenderBox(QWidget* host) const;
    QFrame* drawerBox(QWidget* host) const;
    // The dialog's height held within the window it is shown over: the
    // figures scroll when everything would not fit.
    void fitToWindow();
    void fitToWindowNow();
    int roomInWindow() const;
    QString currencyLabel() const;

    PosSession shift_;
    ShiftCashService& cash_;
    const CurrencyFormat& currency_;
    QFuture<void> reading_;
    SessionTotals totals_;
    Money expectedCash_;
    Money totalCollected_;
    double difference_ = 0;
    bool loading_ = true;
    bool loadFailed_ = false;
    QString loadError_;
    double cashBalance_ = 0;
    QString notes_;

    QVBoxLayout* figures_;
    QWidget* figuresHost_ = nullptr;
    QScrollArea* figuresScroll_ = nullptr;
    // Kept free above and below the dialog, and the least height of the figures.
    static constexpr int kWindowMargin = 24;
    static constexpr int kLeastFiguresHeight = 96;
    QLineEdit* closingCash_;
    QLabel* fieldError_;
    QLabel* differenceBox_;
    QPlainTextEdit* notesField_;
    QLabel* loadErrorLabel_;
    QPushButton* cancel_;
    QPushButton* close_;
    QPointer<QMessageBox> mismatch_;  // null once the box is gone
};
