#pragma once

#include "core/manufacturing/manufacturing_order.h"

#include <QFrame>

class QPushButton;

// One order of the manufacturing orders list: its reference, product and
// status badge, the quantity to produce with the scheduled day, the number
// of components, and for a draft a delete button. A click opens it.
class ManufacturingOrderCard : public QFrame {
    Q_OBJECT
public:
    explicit ManufacturingOrderCard(const ManufacturingOrder& order, QWidget* parent = nullptr);

    const ManufacturingOrder& order() const { return order_; }
    // None unless the order is a draft.
    QPushButton* deleteButton() const { return delete_; }

Q_SIGNALS:
    void opened();
    void deleteAsked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ManufacturingOrder order_;
    QPushButton* delete_ = nullptr;
};
