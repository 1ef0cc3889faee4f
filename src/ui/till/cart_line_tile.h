#pragma once

#include "core/checkout/pos_order_line.h"

#include <QFrame>
#include <functional>

class QLabel;
class QToolButton;
class QVBoxLayout;

// One line of the cart: the product, the quantity and unit price with the
// unit chip (which asks for another unit) and, on the selected line, the
// numpad's pending input; the discount badge and the line's total; on the
// trailing side the remove key and the minus and plus stepper. A tap
// anywhere else on the tile selects the line.
class CartLineTile : public QFrame {
    Q_OBJECT
public:
    struct Look {
        QString currency;
        bool selected = false;
        // The chip of the pending input ("Qty: 7"); empty for none.
        QString pendingChip;
    };

    CartLineTile(const PosOrderLine& line, const Look& look, QWidget* parent = nullptr);

    QLabel* nameLabel() const { return name_; }
    QLabel* priceLabel() const { return price_; }
    QToolButton* unitChip() const { return unit_; }
    QLabel* pendingChip() const { return pending_; }
    QLabel* discountBadge() const { return discount_; }
    QLabel* totalLabel() const { return total_; }
    QLabel* stepperLabel() const { return stepper_; }
    QToolButton* removeKey() const { return remove_; }
    QToolButton* minusKey() const { return minus_; }
    QToolButton* plusKey() const { return plus_; }

Q_SIGNALS:
    void tapped();
    void unitChipTapped();
    void removeTapped();
    void stepTapped(double step);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QVBoxLayout* buildTexts(const PosOrderLine& line, const Look& look);
    QVBoxLayout* buildKeys(const PosOrderLine& line);

    QLabel* name_;
    QLabel* price_;
    QToolButton* unit_ = nullptr;
    QLabel* pending_ = nullptr;
    QLabel* discount_ = nullptr;
    QLabel* total_;
    QLabel* stepper_;
    QToolButton* remove_;
    QToolButton* minus_;
    QToolButton* plus_;
};
