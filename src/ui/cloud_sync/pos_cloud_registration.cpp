/*
 * Fills the hooks that the till's screens, the sign-in gate and the navigator leave open, so that
 * they reach the cloud services without depending on them. The three functions run no cloud work
 * themselves: each stores closures that run later, when a screen asks. Those closures hold
 * references to the services, not to the struct passed in, which is gone once the function
 * returns. The two shift guards report through a done callback, where true lets the shift opening
 * go on and false stops it. The sign-in screen is handed CloudLauncher::create, so
 * registerCloudLauncher must have set the launcher's services before a cashier signs in.
 */
#include "ui/cloud_sync/pos_cloud_registration.h"

#include "core/cloud_seams/cashier_session.h"
#include "core/cloud_seams/machine_credentials.h"
#include "core/cloud_sync/open_shift_guard.h"
#include "core/cloud_sync/pos_cloud_client.h"
#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/l10n/app_localizations.h"
#include "ui/cloud_sync/cashier_login_gate.h"
#include "ui/cloud_sync/cashier_login_prompt.h"
#include "ui/cloud_sync/cashier_login_screen.h"
#include "ui/cloud_sync/cloud_notice_dialog.h"
#include "ui/cloud_sync/enrollment_screen.h"
#include "ui/cloud_sync/stock_override_dialog.h"
#include "ui/delivery/delivery_screen_hooks.h"
#include "ui/shell/navigator.h"
#include "ui/shifts/open_shift_guards.h"
#include "ui/till/stock_override_seam.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUrl>

namespace {

// Tells the cashier that a shift is still open, then answers false however the dialog is closed,
// since finished follows both accepting and rejecting.
void showShiftStillOpen(QWidget* screen, const OpenShiftGuards::Answer& done)
{
    auto* notice = new CloudNoticeDialog(screen, QStringLiteral("sync_problem"),
                                         AppLocalizations::in(screen).sessionStillOpenTitle(),
                                         AppLocalizations::in(screen).sessionStillOpenBody());
    notice->setObjectName(QStringLiteral("shiftStillOpenDialog"));
    notice->setAttribute(Qt::WA_DeleteOnClose);
    // done is copied into the connection because open() returns at once and the answer comes after
    // this function has ended.
    QObject::connect(notice, &QDialog::finished, notice, [done] { done(false); });
    notice->open();
}

}  // namespace

void registerCloudTillDialogs(CloudTillDialogServices services, AddServiceManFlow::Wait wait)
{
    OpenShiftGuard& guard = services.openShift;
    OpenShiftGuards::setServerOpenShiftGuard([&guard](QWidget* screen, OpenShiftGuards::Answer done) {
        // The screen may be destroyed while the server is being asked; the QPointer then turns
        // null instead of dangling.
        QPointer<QWidget> shown(screen);
        AsyncRun::run(
            screen,
            [&guard, version = QCoreApplication::applicationVersion()] { return guard.openShiftOnServer(version); },
            [shown, done](const std::optional<QString>& openOnServer) {
                // An empty optional means no open shift on the server, so the opening goes on.
                if (!openOnServer) {
                    done(true);
                } else if (shown && shown->isVisible()) {
                    showShiftStillOpen(shown, done);
                } else {
                    // With no visible screen to carry the notice, the open shift still refuses,
                    // only silently.
                    done(false);
                }
            },
            [done](const QString& message) {
                // The server's answer could not be read at all: as when it cannot be reached.
                Log::warn(QStringLiteral("Open-shift check failed: ") + message);
                // A failed check is logged and lets the shift open, so a till without a connection
                // can still work.
                done(true);
            });
    });

    CashierIdentityService& identity = services.identity;
    CashierSession& session = services.session;
    MachineCredentials& credentials = services.credentials;
    const QString host = QUrl(services.client.apiUrl()).host();
    OpenShiftGuards::setCashierLoginGuard([&identity, &session, &credentials, host](QWidget* screen,
                                                                                    OpenShiftGuards::Answer done) {
        // Nothing to ask when the till is not enrolled or a cashier's user id is already in the
        // session; without a visible screen there is nowhere to ask. These cases answer true at
        // once, before done's caller returns.
        if (!credentials.enrolled() || session.userId || !screen || !screen->isVisible()) {
            done(true);
            return;
        }
        auto* prompt = new CashierLoginPrompt(identity, host, screen);
        prompt->setAttribute(Qt::WA_DeleteOnClose);
        // Only an accepted prompt lets the shift open; dismissing it answers false.
        QObject::connect(prompt, &QDialog::finished, prompt, [done](int result) { done(result == QDialog::Accepted); });
        prompt->open();
    });

    StockOverrideApproval& approval = services.stockOverride;
    StockOverrideSeam::install([&approval](QWidget* screen, const QString& productName, double branchQuantity) {
        return StockOverrideDialog::prompt(screen, approval, productName, branchQuantity);
    });

    ServiceManCreation& serviceMen = services.serviceMen;
    DeliveryScreenHooks::setAddServiceManDialog(
        [&serviceMen, wait](QWidget* parent, DeliveryScreenHooks::ServiceManDone done) {
            AddServiceManFlow::start(parent, serviceMen, std::move(done), wait);
        });
}

void registerCloudSignIn(CloudSignInServices services)
{
    CashierLoginGate::CloudPaths paths;
    // Asks checkEnrolled() at each call, not the in-memory enrolled() that the launcher builder
    // below relies on.
    paths.isEnrolled = [&credentials = services.credentials] { return credentials.checkEnrolled(); };
    paths.enrolment = [&enrollment = services.enrollment](CashierLoginGate::Action onEnrolled,
                                                          CashierLoginGate::Action onContinueLocally) -> QWidget* {
        return new EnrollmentScreen(enrollment, std::move(onEnrolled), std::move(onContinueLocally));
    };
    const CashierLoginScreen::Services login{services.facts,    services.preferences, services.users,
                                             services.identity, services.status,      services.client.apiUrl()};
    // The bundle is captured by value, as the closure outlives this function.
    paths.cashierLogin = [login](const CashierLoginGate::LanguageCallback& setLocale) -> QWidget* {
        return new CashierLoginScreen(login, setLocale, &CloudLauncher::create);
    };
    CashierLoginGate::setCloudPaths(std::move(paths));
}

void registerCloudLauncher(CloudLauncherServices services)
{
    CloudLauncher::setServices(services);
    MachineCredentials& credentials = services.credentials;
    // Enrolment is tested on each build, so a till enrolled after start-up gets the cloud launcher
    // without registering again. Null means there is none to show.
    Navigator::setEnrolledLauncherBuilder([services, &credentials]() -> QWidget* {
        // The gate asked before anyone could sign in: the answer is in memory.
        if (!credentials.enrolled()) return nullptr;
        return new CloudLauncher(services, std::nullopt);
    });
}
