#pragma once

#include "core/checkout/pos_order_line.h"

#include <QFrame>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTabBar;
class CompactButton;
class QToolButton;
class QVBoxLayout;
class VaxelPOSScreenState;
struct TillHooks;

// The left 30 parts of the selling screen, top to bottom: the order tabs
// ("name(n)"), the cart, the taxes, delivery-fee and total rows, the tool row
// (customer, notes, the delivery switch with its fee field, the actions
// menu), the customer area, the numpad and the pay button. Drawn from the
// state alone; each control calls an operation of the state or a hook.
class CartPanel : public QFrame {
    Q_OBJECT

public:
    CartPanel(VaxelPOSScreenState& state, TillHooks& hooks, QWidget* parent = nullptr);

    void refresh();
    void retranslate();

    // Puts a feature's own customer area in place of the default chip; the
    // panel owns it.
    void setCustomerArea(QWidget* area);
    // Puts a feature's own view of the cart lines in place of the default
    // list (shown while the current order has lines); the panel owns it.
    void setCartLinesView(QWidget* view);

    QTabBar* orderTabs() const { return tabs_; }
    QStackedWidget* cartArea() const { return cart_; }
    QLabel* emptyCartLabel() const { return emptyCart_; }
    QListWidget* cartLines() const { return lines_; }
    QLabel* taxesValue() const { return taxes_; }
    QWidget* deliveryFeeRow() const { return feeRow_; }
    QLabel* deliveryFeeValue() const { return fee_; }
    QLabel* totalValue() const { return total_; }
    CompactButton* customerButton() const { return customerButton_; }
    CompactButton* deliverySwitch() const { return deliverySwitch_; }
    QLineEdit* deliveryFeeField() const { return feeField_; }
    QToolButton* actionsButton() const { return actions_; }
    QWidget* customerArea() const { return customerArea_; }
    QToolButton* modeKey(const QString& mode) const;
    // The numpad, and its key of a digit, "+/-" or "."; null for another text.
    QWidget* numpad() const { return numpad_; }
    QToolButton* digitKey(const QString& key) const;
    QPushButton* payButton() const { return pay_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildToolRow();
    QWidget* buildNumpad();
    QWidget* buildDefaultCustomerChip();
    void refreshCustomerChip();
    void refreshCart(const std::vector<PosOrderLine>& cart);

    VaxelPOSScreenState& state_;
    TillHooks& hooks_;
    QTabBar* tabs_;
    QStackedWidget* cart_;
    QLabel* emptyCart_;
    QListWidget* lines_;
    QWidget* linesView_;
    QLabel* taxesLabel_;
    QLabel* taxes_;
    QWidget* feeRow_;
    QLabel* feeLabel_;
    QLabel* fee_;
    QLabel* totalLabel_;
    QLabel* total_;
    CompactButton* customerButton_ = nullptr;
    CompactButton* notesButton_ = nullptr;
    CompactButton* deliverySwitch_ = nullptr;
    QLineEdit* feeField_ = nullptr;
    QToolButton* actions_ = nullptr;
    QVBoxLayout* customerSlot_;
    QWidget* customerArea_ = nullptr;
    QLabel* chipName_ = nullptr;
    QLabel* chipPhone_ = nullptr;
    QLabel* chipAddress_ = nullptr;
    QToolButton* qtyKey_ = nullptr;
    QToolButton* priceKey_ = nullptr;
    QToolButton* discountKey_ = nullptr;
    QWidget* numpad_ = nullptr;
    QPushButton* pay_;
    QList<QToolButton*> keys_;
    bool defaultChip_ = true;
};
