/*
 * Builds the service graph and then takes one of two ways: a command-line enrolment that returns
 * before a window exists, or the start-up sequence followed by the event loop. The start-up
 * sequence works through the Host callbacks filled in here, which do the window, timer, theme and
 * launch work. They capture locals of main by reference. Locals are destroyed in reverse order, so
 * the timers and the app object go before the window, the window before the wiring, and the wiring
 * before the services.
 */
#include "app_wiring.h"
#include "command_line_enrolment.h"
#include "composition_root.h"
#include "core/common/process_tuning.h"
#include "core/shell/app_startup.h"
#include "screen_report.h"
#include "ui/cloud_sync/cashier_login_gate.h"
#include "ui/shell/already_running_screen.h"
#include "ui/shell/desktop_helper.h"
#include "ui/shell/frame_services.h"
#include "ui/shell/main_window.h"
#include "ui/shell/my_app.h"
#include "ui/shell/periodic_timers.h"
#include "ui/shell/startup_failed_screen.h"
#include "ui/shell/theme_notifier.h"
#include "ui/shell/update_guard.h"
#include "ui/users/login_screen.h"

#include <QApplication>
#include <QDesktopServices>
#include <QTextStream>
#include <memory>

namespace {

// The home route: the update guard around the sign-in gate, whose local
// path is the login screen.
QWidget* buildHome(CompositionRoot& services, MyApp& app)
{
    // Refers to app, so app has to outlive the widgets that hold this callback.
    auto setLocale = [&app](const QString& code) { app.setLocale(code); };
    const LoginScreen::Services login{services.users, services.roles, services.preferences, services.notifications,
                                      services.versions};
    // The factory holds its own copies of setLocale and login, so it can still build a login
    // screen after this function has returned.
    auto* gate = new CashierLoginGate([setLocale, login] { return new LoginScreen(setLocale, login); }, setLocale);
    return new UpdateGuard(gate, services.versions, services.notifications);
}

}  // namespace

int main(int argc, char** argv)
{
    ProcessTuning::apply();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vaxel-pos"));
    QApplication::setApplicationVersion(QStringLiteral(VAXEL_POS_VERSION));
    CompositionRoot services;
    VersionCheckService::setUrlOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); });

    AppWiring wiring(services);
    if (CommandLineEnrolment::asked(QCoreApplication::arguments())) {
        QTextStream input(stdin);
        const int code = CommandLineEnrolment::run(services.store, services.tillEnrollment, input,
                                                   QCoreApplication::applicationVersion());
        // This way out does not reach the flush at the end of main, so it needs its own. The code
        // returned is 0, 1 or 2, as in CommandLineEnrolment::Exit.
        services.store.flushMirrors();
        return code;
    }
    MainWindow window;
    ScreenReport::startFromEnvironment(window);
    std::unique_ptr<MyApp> root;
    std::unique_ptr<PeriodicTimers> timers;

    AppStartup::Host host;
    host.initWindow = [&window] { DesktopHelper::init(window); };
    host.showAlreadyRunning = [&window] { window.setCentralWidget(new AlreadyRunningScreen); };
    // Both start callbacks go through this, so whichever runs first creates the one
    // PeriodicTimers, and followRestores is called once for it.
    auto ensureTimers = [&timers, &services] {
        if (timers) return;
        timers = std::make_unique<PeriodicTimers>(services.settings);
        timers->followRestores(services.store);
    };
    host.startSyncTimer = [&timers, ensureTimers](const QString& version) {
        ensureTimers();
        timers->startSync(version);
    };
    host.startSnapshotTimer = [&timers, ensureTimers] {
        ensureTimers();
        timers->startSnapshot();
    };
    // Stops the timers but keeps the object, so a later start uses the same one. Before the first
    // start there is nothing to stop.
    host.stopTimers = [&timers] {
        if (timers) timers->stop();
    };
    host.applyThemeMode = [](bool dark) {
        ThemeNotifier::instance().setMode(dark ? ThemeMode::dark : ThemeMode::light);
    };
    host.launch = [&root, &window, &services] {
        root = std::make_unique<MyApp>(window, services.notifications, services.preferences, services.screen,
                                       [&services](MyApp& shown) { return buildHome(services, shown); });
        root->start();
    };

    StartupSequence startup =
        AppStartup::build({services.store, services.settings, services.currencyFormat, services.notifications,
                           services.versions, services.startupPlugins, services.preferences, services.secureStore},
                          host);
    const StartupSequence::Result result = startup.run();
    if (result.outcome == StartupSequence::Outcome::failed) {
        window.setCentralWidget(new StartupFailedScreen(result.error));
        // A failure may come before initWindow has run, and then the window is not on screen yet.
        // The event loop below still runs, so the error stays readable until the user quits.
        if (!window.isVisible()) DesktopHelper::init(window);
    }
    const int code = app.exec();
    // A clean exit leaves every mirror up to date.
    services.store.flushMirrors();
    return code;
}
