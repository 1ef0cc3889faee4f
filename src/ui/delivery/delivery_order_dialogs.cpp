/*
 * Leads the user through the board's order actions. An action first checks that it may start, then
 * opens a dialog that does not block and goes on in the slot of its accepted signal. Changes to
 * orders are handed to work_, whose success or failure callback shows a coloured snack bar and
 * emits finished. Dismissing a dialog ends the chain there, without finished. dialog_ points to
 * the dialog last opened through show, and mayOpen reads it to keep a second action from starting
 * over the first. Orders and men are captured by value, since the callbacks run after the caller's
 * reference may have gone.
 */
#include "ui/delivery/delivery_order_dialogs.h"

#include "core/common/log.h"
#include "core/common/time.h"
#include "core/delivery/delivery_board.h"
#include "core/delivery/delivery_board_work.h"
#include "core/delivery/delivery_collection.h"
#include "core/delivery/delivery_order_actions.h"
#include "core/delivery/delivery_order_rules.h"
#include "core/delivery/delivery_receipts.h"
#include "core/l10n/app_localizations.h"
#include "ui/delivery/delivery_amount_dialog.h"
#include "ui/delivery/delivery_cancel_reason_dialog.h"
#include "ui/delivery/delivery_edit_dialog.h"
#include "ui/delivery/delivery_look.h"
#include "ui/delivery/delivery_man_chooser_dialog.h"
#include "ui/delivery/delivery_man_form_screen.h"
#include "ui/delivery/delivery_payment_confirm_dialog.h"
#include "ui/delivery/delivery_payment_method_dialog.h"
#include "ui/delivery/delivery_receipt_dialog.h"
#include "ui/delivery/delivery_screen_hooks.h"
#include "ui/shell/navigator.h"
#include "ui/shell/payment_methods_hint.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/date_pick_dialog.h"
#include "ui/widgets/snack_bar.h"

#include <QLineEdit>
#include <QTimer>
#include <memory>

namespace {

using L = AppLocalizations;

}  // namespace

// The screen holds this object in a unique_ptr and passes itself and its work_ by reference, so
// both have to outlive it.
DeliveryOrderDialogs::DeliveryOrderDialogs(DeliveryOrdersScreen& screen, DeliveryOrdersScreen::Services services,
                                           DeliveryBoardWork& work)
    : screen_(screen),
      services_(services),
      work_(work)
{}

// dialog_ is a QPointer and turns null by itself once a closed dialog is deleted, so nothing has
// to reset it.
bool DeliveryOrderDialogs::mayOpen() const { return !work_.isBusy() && !dialog_; }

void DeliveryOrderDialogs::show(QDialog* dialog)
{
    // Deletes the dialog when it closes. Qt leaves the deletion to the event loop, so an accepted
    // handler can still read the answers from the dialog it captured.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // In a chain the next dialog is shown from the accepted slot of the one before, which is
    // closing but not yet deleted. The later steps therefore call show without asking mayOpen: it
    // would still say no.
    dialog_ = dialog;
    // open() returns at once; the answer arrives later through the signals the caller has
    // connected.
    dialog->open();
}

void DeliveryOrderDialogs::say(const QString& text, const QColor& color, int ms)
{
    SnackBar::showColored(&screen_, text, color, ms);
}

void DeliveryOrderDialogs::pickDay()
{
    // Only an open dialog holds the picker back, not busy work: a picked day changes the filter
    // and saves nothing.
    if (dialog_) return;
    // Orders are dated when the till makes them: nothing lies after today.
    const QDate today = Clock::now().date();
    auto* picker = new DatePickDialog(&screen_, {.selected = work_.state().filter().day.value_or(today),
                                                 .first = QDate(2020, 1, 1),
                                                 .last = today,
                                                 .cancelText = L::in(&screen_).cancel(),
                                                 .okText = L::in(&screen_).ok()});
    DeliveryLook::setUpDialog(picker, QStringLiteral("deliveryDateDialog"), 320);
    connect(picker, &DatePickDialog::picked, this, [this](const QDate& day) { screen_.setDayFilter(day); });
    show(picker);
}

void DeliveryOrderDialogs::loadDataThen(std::function<void()> then)
{
    // The slot needs the handle to disconnect itself, but connect returns it only after the lambda
    // is made. Sharing it on the heap lets the lambda see the value filled in afterwards.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(&screen_, &DeliveryOrdersScreen::loaded, this, [connection, then = std::move(then)] {
        // Disconnected before then runs, so that neither a follow-up that loads again nor a later
        // refresh runs it twice.
        QObject::disconnect(*connection);
        if (then) then();
    });
    // Started after the connection is made, so that a loaded sent straight away is not missed. The
    // screen emits loaded after a failed read too, so then may find the board as it was before.
    screen_.loadData();
}

void DeliveryOrderDialogs::addServiceManThen(std::function<void(const DeliveryMan&)> onCreated,
                                             std::function<void()> onChanged)
{
    if (work_.state().isEnrolled()) {
        // The cloud's service man is assigned at once: he joins the board's
        // list only with its next read.
        const DeliveryScreenHooks::AddServiceManDialog& dialog = DeliveryScreenHooks::addServiceManDialog();
        // Without a registered dialog the request ends here: neither callback runs and the orders
        // stay as they are.
        if (!dialog) {
            Log::warn(QStringLiteral("Adding a service man through the cloud is not available in this build"));
            return;
        }
        // The hook answers at a time this class does not control, and onCreated holds a plain this
        // inside. The guard lets it run only while the object still exists; an answer without a
        // man leads nowhere.
        QPointer<DeliveryOrderDialogs> self(this);
        dialog(&screen_, [self, onCreated = std::move(onCreated)](std::optional<DeliveryMan> man) {
            if (self && man) onCreated(*man);
        });
        return;
    }
    auto* form = new DeliveryManFormScreen(std::nullopt, services_.editor);
    // A form closed without saving neither reloads the board nor runs onChanged.
    connect(form, &DeliveryManFormScreen::closed, this, [this, onChanged = std::move(onChanged)](bool saved) {
        if (saved) loadDataThen(onChanged);
    });
    if (Navigator* navigator = Navigator::of(&screen_)) {
        navigator->push(form);
        return;
    }
    // Without a navigator the form is a window of its own.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->resize(720, 640);
    form->show();
}

void DeliveryOrderDialogs::assign(const PosOrder& order)
{
    if (!mayOpen() || !order.id || !DeliveryOrderRules::isPending(order, services_.board.scope())) return;
    const long long id = *order.id;
    // There are two ways back from adding a man. onCreated already has him and assigns at once;
    // onChanged has only a reloaded board, so it starts the choice again with the new list.
    const auto onCreated = [this, order](const DeliveryMan& man) { applyAssignment(order, man); };
    const auto onChanged = [this, order, id] {
        // The order as the board reads it now.
        for (const PosOrder& shown : work_.state().orders().pending()) {
            if (shown.id == id) {
                assign(shown);
                return;
            }
        }
        assign(order);
    };
    const L& texts = L::in(&screen_);
    // A chooser would have nobody to offer, so the user is asked whether to add a man instead.
    if (work_.state().deliveryMen().empty()) {
        auto* ask = new ConfirmationDialog(&screen_, texts.assignDeliveryMan(), texts.noActiveDeliveryMen(),
                                           texts.cancel(), texts.addDeliveryMan(), false);
        ask->setObjectName(QStringLiteral("noDeliveryMenDialog"));
        connect(ask, &QDialog::accepted, this,
                [this, onCreated, onChanged] { addServiceManThen(onCreated, onChanged); });
        show(ask);
        return;
    }
    auto* chooser = new DeliveryManChooserDialog(work_.state().deliveryMen(), std::nullopt, &screen_);
    connect(chooser, &QDialog::accepted, this, [this, chooser, order, onCreated, onChanged] {
        // accepted stands for two answers here: the wish to add a man, or a man chosen from the
        // list.
        if (chooser->addRequested()) {
            addServiceManThen(onCreated, onChanged);
        } else if (chooser->chosen()) {
            applyAssignment(order, *chooser->chosen());
        }
    });
    show(chooser);
}

void DeliveryOrderDialogs::applyAssignment(const PosOrder& order, const DeliveryMan& man)
{
    if (!order.id) return;
    work_.assign(
        *order.id, man,
        [this, man](const PosOrder& saved) {
            say(L::in(&screen_).deliveryManAssigned(man.name, saved.name), DeliveryLook::kGreen, 2000);
            Q_EMIT finished();
            // The receipt waits receiptDelayMs_, 500 ms unless set otherwise, so the message comes
            // first. With this as the timer's context the call is dropped once the object is gone,
            // and the visibility check drops it when the user has left the board meanwhile.
            QTimer::singleShot(receiptDelayMs_, this, [this, saved, man] {
                if (screen_.isVisible()) openReceipt(saved, man);
            });
        },
        [this](const QString& message) {
            say(L::in(&screen_).errorAssigningDeliveryMan(message), DeliveryLook::kRed);
            Q_EMIT finished();
        });
}

void DeliveryOrderDialogs::openReceipt(const PosOrder& order, const DeliveryMan& man)
{
    auto* receipt = new DeliveryReceiptDialog(
        DeliveryReceipts::Assignment{order, man.name, man.phone, man.motorcycleNumber, order.deliveryFee},
        DeliveryReceiptDialog::Services{services_.receipts, services_.printDialogs, services_.printQueue}, &screen_);
    show(receipt);
}

void DeliveryOrderDialogs::assignSelected()
{
    if (work_.state().selection().empty() || !mayOpen()) return;
    // Unlike assign, this ends with a message when there are no men and does not offer to add one.
    if (work_.state().deliveryMen().empty()) {
        say(L::in(&screen_).noActiveDeliveryMen(), DeliveryLook::kOrange);
        return;
    }
    auto* chooser =
        new DeliveryManChooserDialog(work_.state().deliveryMen(), work_.state().selection().size(), &screen_);
    connect(chooser, &QDialog::accepted, this, [this, chooser] {
        if (chooser->addRequested()) {
            // After the form the whole method runs again, checks included, with the selection as
            // it stands then. A man from the cloud's dialog skips the second chooser.
            addServiceManThen([this](const DeliveryMan& man) { applySelectedAssignment(man); },
                              [this] { assignSelected(); });
        } else if (chooser->chosen()) {
            applySelectedAssignment(*chooser->chosen());
        }
    });
    show(chooser);
}

void DeliveryOrderDialogs::applySelectedAssignment(const DeliveryMan& man)
{
    // The selection mode has ended either way: the board draws it so.
    work_.assignSelected(
        man,
        [this, man](std::size_t count) {
            screen_.setSelecting(false);
            // The message and finished wait for the reload to end, while a failure below reports
            // at once and reads nothing again.
            loadDataThen([this, man, count] {
                say(L::in(&screen_).deliveryBatchAssigned(man.name, static_cast<qint64>(count)), DeliveryLook::kGreen,
                    3000);
                Q_EMIT finished();
            });
        },
        [this](const QString& message) {
            screen_.setSelecting(false);
            say(L::in(&screen_).errorAssigningDeliveryMan(message), DeliveryLook::kRed);
            Q_EMIT finished();
        });
}

void DeliveryOrderDialogs::edit(const PosOrder& order)
{
    if (!mayOpen() || !order.id) return;
    // An order that already has a delivery man is not edited. The user is told so, and finished is
    // left out because no work began.
    if (order.deliveryManId) {
        say(L::in(&screen_).deliveryEditBlockedAssigned(), DeliveryLook::kOrange);
        return;
    }
    auto* dialog = new DeliveryEditDialog(order, &screen_);
    connect(dialog, &QDialog::accepted, this, [this, dialog, id = *order.id] {
        work_.edit(
            id, dialog->address(), dialog->qtyTexts(),
            [this] {
                say(L::in(&screen_).orderUpdatedSuccess(), DeliveryLook::kGreen);
                Q_EMIT finished();
            },
            [this](const QString& message) {
                say(L::in(&screen_).errorUpdatingOrderDetails(message), DeliveryLook::kRed);
                Q_EMIT finished();
            });
    });
    show(dialog);
}

void DeliveryOrderDialogs::cancel(const PosOrder& order)
{
    if (!mayOpen() || !order.id || DeliveryOrderRules::isCancelled(order)) return;
    const L& texts = L::in(&screen_);
    const QString name = order.name;
    auto* confirm = new ConfirmationDialog(&screen_, texts.cancelOrder(), texts.confirmCancelOrder(name),
                                           texts.cancel(), texts.confirmCancel(), true);
    confirm->setObjectName(QStringLiteral("cancelConfirmDialog"));
    const long long id = *order.id;
    // Both paths below share this. It keeps the id and name instead of the order and is copied
    // into the slots that use it.
    const auto cancelWith = [this, id, name](const QString& reason) {
        work_.cancel(
            id, reason,
            [this, name] {
                say(L::in(&screen_).orderCancelledSuccess(name), DeliveryLook::kRed);
                Q_EMIT finished();
            },
            [this](const QString& message) {
                say(L::in(&screen_).errorCancellingOrder(message), DeliveryLook::kRed);
                Q_EMIT finished();
            });
    };
    const bool assigned = order.deliveryManId.has_value();
    connect(confirm, &QDialog::accepted, this, [this, assigned, cancelWith] {
        // Without a delivery man one confirmation is enough and no reason is asked. With one, two
        // dialogs must be accepted before the order is cancelled.
        if (!assigned) {
            cancelWith(QString());
            return;
        }
        // A delivery man is on his way: the reason dialog comes next.
        auto* reason = new DeliveryCancelReasonDialog(&screen_);
        connect(reason, &QDialog::accepted, this, [reason, cancelWith] { cancelWith(reason->reason()); });
        show(reason);
    });
    show(confirm);
}

void DeliveryOrderDialogs::collect(const PosOrder& order)
{
    if (!mayOpen() || !order.id) return;
    work_.readPaymentMethods(
        [this, order](std::vector<PaymentMethod> methods) {
            // With no payment methods the hint replaces the whole chain, and finished is emitted
            // although nothing was collected.
            if (methods.empty()) {
                PaymentMethodsHint::offer(&screen_);
                Q_EMIT finished();
                return;
            }
            auto* dialog = new DeliveryPaymentMethodDialog(order, std::move(methods), services_.currency, &screen_);
            connect(dialog, &QDialog::accepted, this, [this, dialog, order] {
                // Nothing is recorded in this step or the next: the method and the amount are only
                // carried along as arguments until the last dialog is accepted.
                if (dialog->chosen()) askAmount(order, *dialog->chosen());
            });
            show(dialog);
        },
        [this](const QString& message) {
            say(L::in(&screen_).errorLoadingData(message), DeliveryLook::kRed);
            Q_EMIT finished();
        });
}

void DeliveryOrderDialogs::askAmount(const PosOrder& order, const PaymentMethod& method)
{
    auto* dialog = new DeliveryAmountDialog(DeliveryCollection::expectedAmount(order), services_.currency, &screen_);
    connect(dialog, &QDialog::accepted, this, [this, dialog, order, method] {
        // Asks whether there is an amount, not how large it is: a 0.0 handed back by the dialog
        // still goes on to the confirmation.
        if (dialog->amount()) askPaymentConfirmation(order, method, *dialog->amount());
    });
    show(dialog);
    dialog->amountField()->setFocus();
}

void DeliveryOrderDialogs::askPaymentConfirmation(const PosOrder& order, const PaymentMethod& method, double collected)
{
    auto* dialog = new DeliveryPaymentConfirmDialog(order, collected, method.name, services_.currency,
                                                    services_.actions.mayRecordShortfall(), &screen_);
    // Relies on collect, which has already turned away orders without an id.
    const long long id = *order.id;
    const QString name = method.name;
    connect(dialog, &QDialog::accepted, this, [this, dialog, id, name, collected] {
        // With 100 expected and 80 entered, 80 is passed on unchanged, together with the dialog's
        // answer on recording the shortfall, read only when the user accepts.
        work_.collect(
            id, name, collected, dialog->recordsShortfall(),
            [this] {
                say(L::in(&screen_).orderPaidSuccess(), DeliveryLook::kGreen, 2000);
                Q_EMIT finished();
            },
            [this](const QString& message) {
                Log::fail(QStringLiteral("Error marking order as paid: ") + message);
                say(L::in(&screen_).errorMarkingPaid(message), DeliveryLook::kRed, 5000);
                Q_EMIT finished();
            });
    });
    show(dialog);
}
