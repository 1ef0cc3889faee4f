#pragma once

#include "core/checkout/pos_order_line.h"

#include <QFrame>
#include <QString>

class QLabel;
class QToolButton;
struct TillHooks;

// One line of the cart: the product, quantity × unit price with the unit
// chip (which changes the unit) and, on the selected line, the pending
// numpad input; the discount badge and the line total; at the end the remove
// key and the stepper (minus, quantity, plus). A tap anywhere else selects
// the line (the list it sits in handles it).
class CartLineTile : public QFrame {
    Q_OBJECT
public:
    struct View {
        PosOrderLine line;
        int index = 0;
        bool selected = false;
        QString pendingInput;
        QString inputMode;
        QString currencySymbol;
    };

    CartLineTile(TillHooks& hooks, QWidget* parent = nullptr);

    void setView(const View& view);
    const View& view() const { return view_; }

    // The quantity as the line's row writes it: whole, else with 2 decimals.
    static QString rowQuantity(double qty);
    // The quantity as the stepper writes it: 3 decimals without trailing zeros.
    static QString stepperQuantity(double qty);

    QToolButton* unitChip() const { return unitChip_; }
    QToolButton* removeButton() const { return remove_; }
    QToolButton* minusButton() const { return minus_; }
    QToolButton* plusButton() const { return plus_; }
    QLabel* pendingChip() const { return pending_; }
    QLabel* discountBadge() const { return discount_; }

private:
    TillHooks& hooks_;
    View view_;
    QLabel* name_;
    QLabel* figures_;
    QToolButton* unitChip_;
    QLabel* pending_;
    QLabel* discount_;
    QLabel* total_;
    QToolButton* remove_;
    QToolButton* minus_;
    QLabel* qty_;
    QToolButton* plus_;
};
