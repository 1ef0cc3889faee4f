/*
 * Takes the open shift from a press of Close to a closed session, one step at a time, each entered
 * from the callback of the step before. start() reads the shift and its orders, then either shows
 * a refusal or goes on to the parked-orders question, the count and closeWith(), whose worker
 * reports back to finishClose(). The paths that leave the shift open while the screen exists go
 * through stay(). The screen and the dialogs are held in QPointers because each may vanish between
 * two steps.
 */
#include "ui/till/close_shift_flow.h"

#include "core/checkout/pos_order_service.h"
#include "core/common/async_run.h"
#include "core/l10n/app_localizations.h"
#include "core/shifts/pos_session_service.h"
#include "ui/shell/menu_screens.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/shifts/parked_drafts_dialog.h"
#include "ui/shifts/pending_delivery_dialog.h"
#include "ui/shifts/unreadable_order_dialog.h"
#include "ui/till/close_session_dialog.h"
#include "ui/widgets/snack_bar.h"

#include <QDialog>

namespace {
using L = AppLocalizations;
}

CloseShiftFlow::CloseShiftFlow(QWidget* screen, PosSessionService& sessions, PosOrderService& orders,
                               FrameServices frame, const CurrencyFormat& currency)
    : QObject(screen),
      screen_(screen),
      sessions_(sessions),
      orders_(orders),
      frame_(frame),
      currency_(currency)
{}

// The worker uses the session service through a plain pointer, so the flow does not go away before
// a running close has ended. With no close started the future is empty and the wait returns at
// once.
CloseShiftFlow::~CloseShiftFlow() { closing_.waitForFinished(); }

// Deletion is deferred because this runs inside callbacks of the flow itself, such as the lambdas
// on a dialog's finished signal, which must return to a live object.
void CloseShiftFlow::stay()
{
    Q_EMIT stayed();
    deleteLater();
}

void CloseShiftFlow::showError(const QString& error)
{
    if (!screen_) return;
    const AppLocalizations* texts = &AppLocalizations::in(screen_);
    SnackBar::showColored(screen_, texts->errorClosingSession(error), QColor(0xC6, 0x28, 0x28));
}

void CloseShiftFlow::start()
{
    std::optional<PosSession> shift;
    std::optional<PosOrderService::UnreadableOrder> unreadable;
    int pending = 0;
    std::vector<PosOrder> parked;
    // Each read is made only when the one before found no obstacle: an unreadable order skips the
    // pending count, and with 3 pending deliveries the parked drafts are not read. An exception
    // from any of them shows the error and leaves the shift open.
    try {
        shift = sessions_.getCurrentSession();
        if (shift && shift->id) unreadable = orders_.firstUnreadableOrder(*shift->id);
        if (shift && shift->id && !unreadable) {
            pending = static_cast<int>(orders_.getPendingDeliveryOrders(*shift->id).size());
            if (pending == 0) parked = orders_.getParkedDrafts(*shift->id);
        }
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
        stay();
        return;
    }
    // A shift without an id counts as no shift: the flow ends without a message.
    if (!shift || !shift->id || !screen_) {
        stay();
        return;
    }
    if (unreadable) {
        // Closing would work out the shift's figures without that order.
        auto* refusal = new UnreadableOrderDialog(*unreadable, frame_, screen_);
        refusal->setAttribute(Qt::WA_DeleteOnClose);
        refusal_ = refusal;
        connect(refusal, &QDialog::finished, this, [this] { stay(); });
        refusal->open();
        return;
    }
    if (pending > 0) {
        showRefusal(pending, *shift->id);
        return;
    }
    // The parked orders with goods are settled first; the count follows.
    parkedDialog_ = ParkedDraftsDialog::ask(
        screen_, parked, currency_,
        [this, shift = *shift](ParkedDrafts choice) {
            // Kept until closeWith() hands it to the service together with the count.
            parked_ = choice;
            askForCount(shift);
        },
        [this] { stay(); });
}

void CloseShiftFlow::askForCount(const PosSession& shift)
{
    if (!screen_) {
        stay();
        return;
    }
    dialog_ = new CloseSessionDialog(shift, sessions_.cash(), currency_, screen_);
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    // The id is copied because the lambda runs long after the reference to shift has ended.
    const long long id = *shift.id;
    connect(dialog_, &QDialog::finished, this, [this, id](int code) {
        // Anything but an accepted dialog, or one already destroyed, means there is no count to
        // close with.
        if (code != QDialog::Accepted || !dialog_) {
            stay();
            return;
        }
        closeWith(id, dialog_->cashBalance(), dialog_->notes());
    });
    dialog_->open();
}

void CloseShiftFlow::showRefusal(int pending, long long shiftId)
{
    auto* refusal = new PendingDeliveryDialog(pending, shiftId, screen_);
    refusal->setAttribute(Qt::WA_DeleteOnClose);
    refusal_ = refusal;
    connect(refusal, &QDialog::finished, this, [this] { stay(); });
    refusal->open();
}

void CloseShiftFlow::closeWith(long long shiftId, double counted, const QString& notes)
{
    PosSessionService* sessions = &sessions_;
    const auto finishWith = [this](const QString& error) {
        closeError_ = error;
        finishClose();
    };
    // The worker gets copies and the service pointer, so it reads no member of the flow from its
    // own thread.
    const ParkedDrafts parked = parked_;
    // Both outcomes end in finishWith as one string: empty when the session was closed, "Session
    // not found" when the service returned false, or the error of a failed run.
    closing_ = AsyncRun::run(
        this,
        [sessions, shiftId, counted, notes, parked] { return sessions->closeSession(shiftId, counted, notes, parked); },
        [finishWith](bool found) { finishWith(found ? QString() : QStringLiteral("Session not found")); }, finishWith);
}

void CloseShiftFlow::finishClose()
{
    if (!screen_) {
        deleteLater();
        return;
    }
    if (!closeError_.isEmpty()) {
        showError(closeError_);
        stay();
        return;
    }
    Navigator* navigator = Navigator::of(screen_);
    // The message is hosted by the navigator where there is one, since the screen is about to be
    // replaced; otherwise by the screen's window.
    QWidget* host = navigator ? static_cast<QWidget*>(navigator) : screen_->window();
    SnackBar::showColored(host, L::in(screen_).posSessionsSuccessClosed(), QColor(0x2E, 0x7D, 0x32));
    if (navigator) {
        // The till is closed for good: the shift selection screen takes its place.
        if (const auto selection = MenuScreens::builderFor(QStringLiteral("SessionSelectionScreen"))) {
            if (QWidget* body = selection()) {
                navigator->replaceTop(
                    new OdooScaffold(L::in(screen_).menuSessions(), QStringLiteral("pos_app"), body, frame_));
            }
        } else {
            Navigator::goToLauncher(screen_);
        }
    }
    Q_EMIT closed();
    deleteLater();
}
