#pragma once

#include "core/payments/payment_method.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

class CurrencyFormat;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for a payment of a document (a customer invoice, a vendor bill): the
// method (the first one to start) and the amount (what remains, with two
// decimals, to start). Confirm Payment refuses an amount that is not a
// number, not above 0 or above what remains by more than half a cent, then
// hands method and amount to `record`, which runs the payment off the UI
// thread and calls back with none (recorded: the dialog accepts) or the error
// (shown; the dialog stays open). Confirm stays disabled while it runs.
class RegisterPaymentDialog : public QDialog {
    Q_OBJECT
public:
    using Done = std::function<void(std::optional<QString> error)>;
    using Record = std::function<void(const PaymentMethod& method, double amount, Done done)>;

    // What the document owes.
    struct Due {
        double total = 0.0;
        double paid = 0.0;
    };
    // What the dialog says where the documents differ.
    struct Wording {
        QString title;
        QString confirm;        // the confirm button's text
        QString invalidAmount;  // the refusal of an amount
        QString note;           // under the figures; none when empty
    };

    RegisterPaymentDialog(Due due, const Wording& wording, std::vector<PaymentMethod> methods,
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
    QString invalidAmount_;
    double residual_ = 0.0;
    bool recording_ = false;

    QComboBox* method_ = nullptr;
    QLineEdit* amount_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* confirm_ = nullptr;
};
