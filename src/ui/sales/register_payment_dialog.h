#pragma once

#include "core/payments/payment_method.h"
#include "core/sales/customer_invoice.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

class CurrencyFormat;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for a payment of an invoice: the method (the first one to start) and
// the amount (the residual to start). Confirm Payment refuses an amount that
// is not a number, not above 0 or above the residual ("Invalid amount"),
// then hands method and amount to `record`, which runs the payment off the
// UI thread and calls back with none (recorded: the dialog accepts) or the
// error (shown; the dialog stays open).
class RegisterPaymentDialog : public QDialog {
    Q_OBJECT
public:
    using Done = std::function<void(std::optional<QString> error)>;
    using Record = std::function<void(const PaymentMethod& method, double amount, Done done)>;

    RegisterPaymentDialog(const CustomerInvoice& invoice, std::vector<PaymentMethod> methods,
                          const CurrencyFormat& currency, Record record, QWidget* parent = nullptr);

    QComboBox* methodBox() const { return method_; }
    QLineEdit* amountField() const { return amount_; }
    QLabel* errorLabel() const { return error_; }
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* cancelButton() const { return cancel_; }
    bool isRecording() const { return recording_; }

    void confirmPayment();

private:
    std::vector<PaymentMethod> methods_;
    Record record_;
    double residual_ = 0.0;
    bool recording_ = false;

    QComboBox* method_ = nullptr;
    QLineEdit* amount_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* confirm_ = nullptr;
};
