/*
 * Builds the till's actions menu and carries out the entry that was chosen. The entries depend on
 * the rights of the user and on which screens are plugged in; each action leads to handle, which
 * picks a dialog or a page pushed on the navigator. When these close, the orders are reloaded and
 * actionFinished is emitted. A refund takes a longer way: the picker's lines are added to the
 * current order and saved first, and the reload and signal follow only if that succeeds. Handlers
 * test the screen again when they run, because dialogs, pages and saves end later.
 */
#include "ui/till/till_actions_menu.h"

#include "core/checkout/pos_order_service.h"
#include "core/checkout/refundable_orders.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/shifts/pos_session_service.h"
#include "core/users/signed_in_user.h"
#include "ui/shell/collection_form.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/shifts/refund_orders_screen.h"
#include "ui/shifts/shift_screen_hooks.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QAction>
#include <QMenu>

namespace {

using L = AppLocalizations;
using Entry = TillActions::Entry;

const QColor kRed(0xC6, 0x28, 0x28);

}  // namespace

TillActionsMenu::TillActionsMenu(QWidget* screen, PosSessionService& sessions, PosOrderService& orders,
                                 RefundableOrders& refundable, CashMovementDialog::Services cash, FrameServices frame,
                                 Till till)
    : QObject(screen),
      screen_(screen),
      sessions_(sessions),
      orders_(orders),
      refundable_(refundable),
      cash_(cash),
      frame_(frame),
      till_(std::move(till))
{}

bool TillActionsMenu::hasAccess(const QString& key) const { return cash_.signedIn.hasAccess(key); }

std::vector<TillActions::Entry> TillActionsMenu::entries() const
{
    // The delivery board once its area registers it; the collection form
    // once customer invoices are plugged in.
    TillActions::Available available;
    // Asked on each call, so a screen plugged in later appears in the next menu that is built.
    available.deliveryBoard = static_cast<bool>(ShiftScreenHooks::deliveryOrdersBoard());
    available.collectionForm = CollectionForm::available();
    return TillActions::menuEntries([this](const QString& key) { return hasAccess(key); }, available);
}

QMenu* TillActionsMenu::buildMenu(QWidget* parent)
{
    // The menu belongs to the given parent; nothing is kept of it here.
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("tillActionsMenu"));
    fillMenu(*menu);
    return menu;
}

void TillActionsMenu::fillMenu(QMenu& target)
{
    QMenu* menu = &target;
    for (const Entry entry : entries()) {
        QString icon;
        QColor colour;
        QString text;
        switch (entry) {
            case Entry::Divider:
                menu->addSeparator();
                // Goes on with the next entry of the loop, past the code below that adds an
                // action.
                continue;
            case Entry::DeliveryOrders:
                icon = QStringLiteral("delivery_dining");
                colour = QColor(0xEF, 0x6C, 0x00);
                text = L::in(menu).menuDeliveryOrders();
                break;
            case Entry::Refund:
                icon = QStringLiteral("keyboard_return");
                colour = kRed;
                text = L::in(menu).refund();
                break;
            case Entry::Expense:
                icon = QStringLiteral("receipt_long");
                colour = kRed;
                text = L::in(menu).recordExpenseAction();
                break;
            case Entry::CashOut:
                icon = QStringLiteral("remove_circle_outline");
                colour = QColor(0xE6, 0x4A, 0x19);
                text = L::in(menu).cashOutAction();
                break;
            case Entry::CashIn:
                icon = QStringLiteral("add_circle_outline");
                colour = QColor(0x2E, 0x7D, 0x32);
                text = L::in(menu).cashInAction();
                break;
            case Entry::Collect:
                icon = QStringLiteral("person_search");
                colour = QColor(0x15, 0x65, 0xC0);
                text = L::in(menu).dashboardCollect();
                break;
        }
        QAction* action = menu->addAction(MaterialIcons::icon(icon, 20, colour), text);
        // The entry is kept by value, since the loop variable is gone by the time of the tap. With
        // this as context, a menu that outlives this object no longer calls it.
        connect(action, &QAction::triggered, this, [this, entry] { handle(entry); });
    }
}

void TillActionsMenu::handle(Entry entry)
{
    switch (entry) {
        case Entry::Refund:
            handleRefund();
            break;
        case Entry::Expense:
        case Entry::CashOut:
        case Entry::CashIn:
            handleDrawerAction(entry);
            break;
        case Entry::Collect:
            handleCollect();
            break;
        case Entry::DeliveryOrders:
            handleDeliveryOrders();
            break;
        default:
            break;
    }
}

void TillActionsMenu::handleDrawerAction(Entry entry)
{
    if (!screen_) return;
    // The operation tests its right itself: the menu is not the only way in.
    if (entry == Entry::CashIn) {
        cashDialog_ = CashMovementDialog::showCashInDialog(screen_, cash_);
    } else if (entry == Entry::CashOut) {
        cashDialog_ = CashMovementDialog::showCashOutDialog(screen_, cash_);
    } else {
        cashDialog_ = CashMovementDialog::showExpenseDialog(screen_, cash_);
    }
    // Without a dialog there is nothing to wait for, and no reload takes place.
    if (!cashDialog_) return;
    // finished comes for a cancelled dialog as well as for a confirmed one, so the orders are
    // reloaded in both cases.
    connect(cashDialog_, &QDialog::finished, this, [this] {
        if (!screen_) return;
        if (till_.reloadOrders) till_.reloadOrders();
        Q_EMIT actionFinished();
    });
}

void TillActionsMenu::handleCollect()
{
    if (!screen_) return;
    // The right again as it runs: the menu was built a while ago.
    if (!TillActions::canCollectDebts([this](const QString& key) { return hasAccess(key); })) return;
    // Both the builder and the form it returns may be absent; the tap then has no effect.
    const CollectionForm::Builder build = CollectionForm::builder();
    Navigator* navigator = Navigator::of(screen_);
    if (!build || !navigator) return;
    QWidget* form = build();
    if (!form) return;
    auto* frame = new OdooScaffold([](const QObject* context) { return L::in(context).dashboardCollect(); },
                                   QStringLiteral("pos_app"), form, frame_);
    // The destruction of the page stands for the return to the till, however the page was left.
    // Connected before the push, so that it cannot be missed.
    connect(frame, &QObject::destroyed, this, [this] {
        if (!screen_) return;
        if (till_.reloadOrders) till_.reloadOrders();
        Q_EMIT actionFinished();
    });
    navigator->push(frame);
}

void TillActionsMenu::handleDeliveryOrders()
{
    if (!screen_) return;
    const ShiftScreenHooks::OrdersBoard& board = ShiftScreenHooks::deliveryOrdersBoard();
    Navigator* navigator = Navigator::of(screen_);
    if (!board || !navigator) return;
    std::optional<long long> shiftId;
    // A failed read is logged and then treated like no open shift, so the board still opens.
    try {
        if (const auto shift = sessions_.getCurrentSession()) shiftId = shift->id;
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Delivery board: the open shift could not be read: ") + PosError::messageOf(e));
    }
    // The board of the open shift; without one, of every order.
    QWidget* page = board(shiftId);
    // Tested before connecting and pushing, as the board may decline to give a page.
    if (!page) return;
    connect(page, &QObject::destroyed, this, [this] {
        if (!screen_) return;
        if (till_.reloadOrders) till_.reloadOrders();
        Q_EMIT actionFinished();
    });
    navigator->push(page);
}

void TillActionsMenu::handleRefund()
{
    if (!screen_) return;
    // A refund needs an open shift. Unlike for the delivery board, an error while reading it
    // counts as no shift, and the refund is refused with a message.
    bool open = false;
    try {
        open = sessions_.getCurrentSession().has_value();
    } catch (const std::exception&) {
        open = false;
    }
    if (!open) {
        SnackBar::showColored(screen_, L::in(screen_).openSessionFirst(), QColor(0xEF, 0x6C, 0x00));
        return;
    }
    Navigator* navigator = Navigator::of(screen_);
    if (!navigator) return;
    auto* picker = new RefundOrdersScreen(refundable_, orders_, cash_.signedIn, cash_.currency);
    refundScreen_ = picker;
    auto* frame = new OdooScaffold(L::in(screen_).refundOrders(), QStringLiteral("pos_app"), picker, frame_);
    connect(picker, &RefundOrdersScreen::finished, this, [this, picker, navigator] {
        // Read before the page is popped, because the picker may be destroyed along with it.
        const auto lines = picker->result();
        // Pops only if the top page contains this picker, so that another page lying above it is
        // not closed by mistake.
        if (navigator && navigator->top() && navigator->top()->isAncestorOf(picker)) navigator->pop();
        // A picker closed without a choice gives no lines, and the order stays as it was.
        if (lines && !lines->empty()) addRefundLines(*lines);
    });
    navigator->push(frame);
}

// Reads the current order, makes a version of it with the refund lines and stores that, through
// the till's own saveOrder where given and otherwise directly through the order service. Both ways
// end in the same done callback, which shows the result.
void TillActionsMenu::addRefundLines(const std::vector<PosOrderLine>& lines)
{
    if (!screen_ || lines.empty()) return;
    // Holds this without a guard, so it may be called only while the object is known to exist;
    // done tests self before it does so.
    const auto failed = [this](const QString& error) {
        if (!screen_) return;
        const AppLocalizations* texts = &AppLocalizations::in(screen_);
        SnackBar::showColored(screen_, texts->errorAddingRefundItems(error), kRed);
    };
    std::optional<PosOrder> current;
    try {
        // A till that provides no way to read its order is treated like one without a current
        // order.
        current = till_.currentOrder ? till_.currentOrder() : std::nullopt;
    } catch (const std::exception& e) {
        failed(QString::fromUtf8(e.what()));
        return;
    }
    // The id is what the order is updated by, so an order without one is left alone.
    if (!current || !current->id) return;
    // The lines go into a separate value, so a failed save leaves nothing half changed in the
    // order the till holds.
    const PosOrder updated = TillActions::withRefundLines(*current, lines, Clock::now());
    // Counted now, because the callback may run after the caller's list of lines is gone.
    const int n = static_cast<int>(lines.size());
    // saveOrder may answer after the till was closed. The guarded pointer turns null then, and
    // done returns without touching the object.
    QPointer<TillActionsMenu> self(this);
    auto done = [self, failed, n](const std::optional<QString>& error) {
        if (!self || !self->screen_) return;
        // After a failure there is a message but no reload and no actionFinished, so listeners
        // hear of completed refunds only.
        if (error) {
            failed(*error);
            return;
        }
        if (self->till_.reloadOrders) self->till_.reloadOrders();
        const AppLocalizations* texts = &AppLocalizations::in(self->screen_);
        SnackBar::showColored(self->screen_, texts->refundItemsAdded(n), QColor(0x2E, 0x7D, 0x32), 1000);
        Q_EMIT self->actionFinished();
    };
    if (till_.saveOrder) {
        till_.saveOrder(updated, done);
        // From here the result is up to saveOrder, which reports through done; the direct way
        // below must not run as well.
        return;
    }
    try {
        // An update that finds no order returns false. Thrown as an error, it takes the same path
        // to the message as a failure of the service.
        if (!orders_.updateOrder(*current->id, updated)) throw PosError(QStringLiteral("Order not found"));
    } catch (const std::exception& e) {
        done(QString::fromUtf8(e.what()));
        return;
    }
    done(std::nullopt);
}
