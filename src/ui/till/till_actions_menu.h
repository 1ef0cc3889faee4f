#pragma once

#include "core/checkout/pos_order.h"
#include "core/till/till_actions.h"
#include "ui/shell/frame_services.h"
#include "ui/shifts/cash_movement_dialog.h"
#include "ui/shifts/refund_orders_screen.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class PosOrderService;
class PosSessionService;
class QMenu;
class RefundableOrders;
class SignedInUser;

// The selling screen's actions menu (the dots at the end of the cart's tool
// row) and what its entries do: the delivery board of the open shift (once
// it is registered), refunds of earlier sales into the current order, the drawer's cash in, cash out and expense, and Collect (the
// collection form in the frame titled "Collect", once it is registered). The menu is built
// each time it opens, from the signed-in user's rights at that moment; each
// cash action tests its right again when it runs (and the dialog once more
// when it records). After every action the till reads its drafts again.
class TillActionsMenu : public QObject {
    Q_OBJECT
public:
    struct Till {
        using Saved = std::function<void(const std::optional<QString>& error)>;
        // The current draft order; none when there is no current order to add to.
        std::function<std::optional<PosOrder>()> currentOrder;
        // Saves the order behind the till's earlier saves; done gets none
        // or the error, on the UI thread.
        std::function<void(const PosOrder& order, Saved done)> saveOrder;
        // Reads the shift's drafts from the store again (first tab current).
        std::function<void()> reloadOrders;
    };

    // The refund picker opens in a frame over frame.
    TillActionsMenu(QWidget* screen, PosSessionService& sessions, PosOrderService& orders, RefundableOrders& refundable,
                    CashMovementDialog::Services cash, FrameServices frame, Till till);

    // A new menu of the entries the signed-in user may see now.
    QMenu* buildMenu(QWidget* parent);
    // Puts those entries into the menu.
    void fillMenu(QMenu& menu);
    std::vector<TillActions::Entry> entries() const;

    // Runs an entry (as choosing it in the menu does).
    void handle(TillActions::Entry entry);
    // The refund picker shown now, if any.
    RefundOrdersScreen* refundScreen() const { return refundScreen_; }
    CashMovementDialog* cashDialog() const { return cashDialog_; }

    // Adds the refund lines to the current order and saves it; then the
    // drafts are read again. Shows "Added n refund items to cart", or
    // "Error adding refund items: " and the error (the draft stays as stored).
    void addRefundLines(const std::vector<PosOrderLine>& lines);

Q_SIGNALS:
    // An action ended and the drafts were read again.
    void actionFinished();

private:
    void handleRefund();
    void handleDrawerAction(TillActions::Entry entry);
    // Opens the collection form in the frame titled "Collect".
    void handleCollect();
    // Opens the delivery board of the open shift in its frame.
    void handleDeliveryOrders();
    bool hasAccess(const QString& key) const;

    QPointer<QWidget> screen_;
    PosSessionService& sessions_;
    PosOrderService& orders_;
    RefundableOrders& refundable_;
    CashMovementDialog::Services cash_;
    FrameServices frame_;
    Till till_;
    QPointer<RefundOrdersScreen> refundScreen_;
    QPointer<CashMovementDialog> cashDialog_;
};
