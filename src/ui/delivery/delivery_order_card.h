#pragma once

#include "core/checkout/pos_order.h"
#include "core/delivery/delivery_order_rules.h"

#include <QDateTime>
#include <QFrame>
#include <QString>

class CurrencyFormat;
class QBoxLayout;
class QGridLayout;
class QVBoxLayout;
class QPushButton;
class QWidget;

// One order on the delivery board: a tile with its mark (assigned or not),
// name, customer, amount, the "Cancelled" chip and the delivery man, which
// opens to the address and the lines; on the pending tab it also holds the
// order's actions (assigning a delivery man, edit, cancel and, once one is
// assigned, the collection of the payment), all off on a cancelled order.
//
// On the orders of one delivery man the card is laid out as his list has
// it: a round mark by the state, the customer, the amount and the date on
// lines of their own, whole quantities, the note, and as its one action the
// collection ("Mark as Paid").
class DeliveryOrderCard : public QFrame {
    Q_OBJECT
public:
    enum class Layout { board, deliveryMan };

    DeliveryOrderCard(const PosOrder& order, bool withActions, const CurrencyFormat& currency, QWidget* parent,
                      Layout layout = Layout::board);

    // The line of the quantity of one order line on the delivery man's
    // card: the quantity cut to a whole number (1.5 is 1).
    static QString wholeQuantity(double qty);
    // The date of an order on the delivery man's card: 05/03/2025 09:07.
    static QString orderDate(const QDateTime& date);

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
    // The name, customer, amount (and on his list the date), the "Cancelled" chip and the delivery man.
    QVBoxLayout* headerTexts(bool manLayout, const CurrencyFormat& currency, QWidget* parent);
    // The customer, the address, the lines (and on his list the note); the actions follow.
    QBoxLayout* buildDetails(bool manLayout, const CurrencyFormat& currency, QWidget* parent);
    QGridLayout* lineGrid(bool manLayout, const CurrencyFormat& currency, QWidget* parent);
    void addCollect(QBoxLayout* detail, QWidget* parent);
    void addBoardActions(QBoxLayout* detail, const DeliveryOrderRules::CardActions& actions, QWidget* parent);

    PosOrder order_;
    QWidget* details_;
    QWidget* header_;
    QPushButton* assign_ = nullptr;
    QPushButton* edit_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* collect_ = nullptr;
};
