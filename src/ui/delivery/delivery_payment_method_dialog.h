#pragma once

#include "core/checkout/pos_order.h"
#include "core/payments/payment_method.h"

#include <QDialog>
#include <optional>
#include <vector>

class CurrencyFormat;
class QPushButton;

// The first step of collecting a delivery order's money: the order, its
// amount (without the delivery fee) and one card per payment method offered;
// a tapped card accepts with its method.
class DeliveryPaymentMethodDialog : public QDialog {
    Q_OBJECT
public:
    DeliveryPaymentMethodDialog(const PosOrder& order, std::vector<PaymentMethod> methods,
                                const CurrencyFormat& currency, QWidget* parent);

    const std::optional<PaymentMethod>& chosen() const { return chosen_; }
    // The method cards, in the order of the methods.
    const std::vector<QPushButton*>& methodCards() const { return cards_; }
    // Chooses the method at that position and accepts.
    void choose(std::size_t index);

private:
    std::vector<PaymentMethod> methods_;
    std::vector<QPushButton*> cards_;
    std::optional<PaymentMethod> chosen_;
};
