#pragma once

#include "core/checkout/pos_order.h"

#include <QFrame>

class CurrencyFormat;
class QCheckBox;

// A pending order in the board's selection mode: a compact row with its
// check box, name, customer, amount and delivery man; a tap on the row or
// its box adds the order to the selection or takes it away. A selected row
// is tinted and outlined.
class DeliverySelectRow : public QFrame {
    Q_OBJECT
public:
    DeliverySelectRow(const PosOrder& order, bool selected, const CurrencyFormat& currency, QWidget* parent);

    const PosOrder& order() const { return order_; }
    bool isSelected() const;
    QCheckBox* checkBox() const { return box_; }

Q_SIGNALS:
    void toggled(long long id);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PosOrder order_;
    QCheckBox* box_;
};
