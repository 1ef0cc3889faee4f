#pragma once

#include "core/checkout/pos_order.h"

#include <QDialog>
#include <QString>

class CurrencyFormat;
class QLabel;
class QPushButton;

// The last step of a collection: the customer, the amount collected, any
// shortfall against what was expected, the delivery man and the method.
// "Confirm Payment" accepts; nothing has been written before it.
class DeliveryPaymentConfirmDialog : public QDialog {
    Q_OBJECT
public:
    DeliveryPaymentConfirmDialog(const PosOrder& order, double collected, const QString& method,
                                 const CurrencyFormat& currency, QWidget* parent);

    // Null when there is no shortfall worth showing.
    QLabel* shortfallLine() const { return shortfall_; }
    QPushButton* confirmButton() const { return confirm_; }

private:
    QLabel* shortfall_ = nullptr;
    QPushButton* confirm_;
};
