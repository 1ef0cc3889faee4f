/*
 * Turns the outcome of a shift close into snack bars on the host: a single green one when the
 * extra backup left no error text, or an orange one first and the green one after it. The context
 * object serves only to look up the texts.
 */
#include "ui/shifts/shift_close_messages.h"

#include "core/l10n/app_localizations.h"
#include "ui/users/users_look.h"
#include "ui/widgets/snack_bar.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {
using L = AppLocalizations;
const QColor kCloseOrange(0xFFF57C00);
}  // namespace

QString ShiftCloseMessages::closeFailed(const QObject* context, const QString& error)
{
    const AppLocalizations* texts = &AppLocalizations::in(context);
    return texts->errorClosingSession(error);
}

void ShiftCloseMessages::showClosed(QWidget* host, const QObject* context, const ShiftCloseWithBackup::Outcome& outcome)
{
    QString success = L::in(context).posSessionsSuccessClosed();
    if (outcome.backupFile) success += L::in(context).shiftBackupCreatedSuffix();
    if (outcome.backupError.isEmpty()) {
        SnackBar::showColored(host, success, UsersLook::kGreen);
        return;
    }
    SnackBar::showColored(host, L::in(context).shiftAutomaticBackupFailed(outcome.backupError), kCloseOrange,
                          kBackupFailureMs);
    QPointer<QWidget> alive(host);
    // The success text is built before the wait and copied in, so the timer needs neither the
    // context nor the outcome, which may be gone after 5000 ms. With the host as its context
    // object, the timer drops the call if the host is destroyed first.
    QTimer::singleShot(kBackupFailureMs, host, [alive, success] {
        if (alive) SnackBar::showColored(alive, success, UsersLook::kGreen);
    });
}
