/*
 * Builds the refusal shown when delivery orders block a close, and leads from it to the delivery
 * board. The board comes from a hook that may be unset, so the button exists on condition and the
 * click checks the hook again.
 */
#include "ui/shifts/pending_delivery_dialog.h"

#include "core/l10n/app_localizations.h"
#include "ui/shell/navigator.h"
#include "ui/shifts/shift_screen_hooks.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {
using L = AppLocalizations;

// A free function, since the text is needed as an argument of the base constructor, before this
// object's own members exist.
QString pendingMessage(int pending, QWidget* parent)
{
    const AppLocalizations* texts = &AppLocalizations::in(parent);
    return texts->pendingDeliveryOrdersMessage(pending);
}

}  // namespace

PendingDeliveryDialog::PendingDeliveryDialog(int pending, long long shiftId, QWidget* parent)
    : CloseRefusalDialog(QStringLiteral("cannotCloseSession"), QStringLiteral("warning"), QColor(0xEF, 0x6C, 0x00),
                         pendingMessage(pending, parent), parent),
      shiftId_(shiftId)
{
    message()->setObjectName(QStringLiteral("pendingMessage"));
    addLine(L::in(parent).completePendingOrdersInstruction());
    if (ShiftScreenHooks::deliveryOrdersBoard()) {
        viewOrders_ = addAction(L::in(parent).viewOrders(), QStringLiteral("viewOrdersButton"));
        connect(viewOrders_, &QPushButton::clicked, this, &PendingDeliveryDialog::viewOrders);
    }
}

void PendingDeliveryDialog::viewOrders()
{
    // Parent and shift are copied before reject(), because whatever reacts to the closing may
    // delete the dialog or its parent; from there on no member is read, and the QPointer turns
    // null if the parent went.
    QPointer<QWidget> from = parentWidget();
    const long long shiftId = shiftId_;
    reject();
    const ShiftScreenHooks::OrdersBoard& board = ShiftScreenHooks::deliveryOrdersBoard();
    if (!from || !board) return;
    Navigator* navigator = Navigator::of(from);
    if (!navigator) return;
    if (QWidget* page = board(shiftId)) navigator->push(page);
}
