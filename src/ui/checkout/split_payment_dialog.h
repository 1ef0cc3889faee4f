#pragma once

#include "core/payments/payment_line.h"
#include "core/payments/payment_method.h"
#include "core/payments/split_payment_state.h"

#include <QDialog>
#include <QString>
#include <vector>

class CurrencyFormat;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// Pays one order with several methods: one line per method with its amount,
// until the lines add up to the amount due. It closes accepted with the
// lines (paymentLines(), in the order they were added), or rejected with
// nothing when the cashier cancels or closes it. A tap outside does not
// close it.
class SplitPaymentDialog : public QDialog {
    Q_OBJECT
public:
    SplitPaymentDialog(double totalAmount, std::vector<PaymentMethod> paymentMethods, const QString& orderName,
                       bool hasCustomer, const CurrencyFormat& currency, QWidget* parent = nullptr);

    const SplitPaymentState& state() const { return state_; }
    const std::vector<PaymentLine>& paymentLines() const { return state_.lines(); }

    QComboBox* methodBox() const { return methods_; }
    QLineEdit* amountField() const { return amount_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* completeButton() const { return complete_; }
    QPushButton* cancelButton() const { return cancel_; }
    // The delete button of the line at that position; null past the end.
    QPushButton* removeButton(int index) const;
    QLabel* remainingLabel() const { return remaining_; }

    void addPaymentLine();
    void removePaymentLine(int index);

private:
    QWidget* buildBody(double totalAmount);
    QFrame* buildSummary(QWidget* parent, double totalAmount);
    void refresh();
    void showRefusal(SplitPaymentState::Refusal refusal);

    SplitPaymentState state_;
    const CurrencyFormat& currency_;
    QLabel* paid_;
    QLabel* remaining_;
    QComboBox* methods_;
    QLineEdit* amount_;
    QPushButton* add_;
    QLabel* breakdownHeading_;
    QVBoxLayout* breakdown_;
    std::vector<QPushButton*> removeButtons_;
    QPushButton* cancel_;
    QPushButton* complete_;
    bool refreshing_ = false;
};
