#pragma once

#include "core/checkout/pos_order.h"

#include <QDialog>
#include <QString>

class CurrencyFormat;
class QCheckBox;
class QLabel;
class QPushButton;

// The last step of a collection: the customer, the amount collected, any
// shortfall against what was expected, the delivery man and the method.
// "Confirm Payment" accepts; nothing has been written before it. Less than
// the amount due is confirmed only by ticking that the shortfall is recorded
// as owed by the delivery man, which only a user who may record it can do
// (mayRecordShortfall); for anybody else the dialog says the amount due and
// cannot be confirmed.
class DeliveryPaymentConfirmDialog : public QDialog {
    Q_OBJECT
public:
    DeliveryPaymentConfirmDialog(const PosOrder& order, double collected, const QString& method,
                                 const CurrencyFormat& currency, bool mayRecordShortfall, QWidget* parent);

    // Null when there is no shortfall worth showing.
    QLabel* shortfallLine() const { return shortfall_; }
    // Null unless less than the amount due was collected.
    QCheckBox* recordShortfallBox() const { return recordShortfall_; }
    QPushButton* confirmButton() const { return confirm_; }
    // Whether the shortfall is to be recorded as owed.
    bool recordsShortfall() const;

private:
    QLabel* shortfall_ = nullptr;
    QCheckBox* recordShortfall_ = nullptr;
    QPushButton* confirm_;
};
