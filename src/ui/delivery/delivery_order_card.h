#pragma once

#include "core/checkout/pos_order.h"

#include <QFrame>

class CurrencyFormat;
class QPushButton;
class QWidget;

// One order on the delivery board: a tile with its mark (assigned or not),
// name, customer, amount, the "Cancelled" chip and the delivery man, which
// opens to the address and the lines; on the pending tab it also holds the
// order's actions (assigning a delivery man, edit, cancel and, once one is
// assigned, the collection of the payment), all off on a cancelled order.
class DeliveryOrderCard : public QFrame {
    Q_OBJECT
public:
    DeliveryOrderCard(const PosOrder& order, bool withActions, const CurrencyFormat& currency, QWidget* parent);

    const PosOrder& order() const { return order_; }
    bool isExpanded() const;
    void setExpanded(bool expanded);

    // Null where the card has none.
    QPushButton* assignButton() const { return assign_; }
    QPushButton* editButton() const { return edit_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* collectButton() const { return collect_; }

Q_SIGNALS:
    void assignRequested(const PosOrder& order);
    void editRequested(const PosOrder& order);
    void cancelRequested(const PosOrder& order);
    void collectRequested(const PosOrder& order);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PosOrder order_;
    QWidget* details_;
    QWidget* header_;
    QPushButton* assign_ = nullptr;
    QPushButton* edit_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* collect_ = nullptr;
};
