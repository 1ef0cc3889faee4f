#include "composition_root.h"
#include "core/accounting/accounting_startup.h"
#include "core/backup/backup_config_helper.h"
#include "core/backup/backup_service.h"
#include "core/catalog/catalog_registration.h"
#include "core/catalog/catalog_repairs.h"
#include "core/checkout/checkout_registration.h"
#include "core/cloud/machine_credentials.h"
#include "core/csv/csv_file_source.h"
#include "core/csv/csv_template_files.h"
#include "core/inventory/csv_import_service.h"
#include "core/inventory/inventory_registration.h"
#include "core/partners/partners_registration.h"
#include "core/payments/payment_method_service.h"
#include "core/payments/payments_registration.h"
#include "core/purchasing/purchasing_registration.h"
#include "core/sales/sales_registration.h"
#include "core/shell/app_startup.h"
#include "core/shell/periodic_work.h"
#include "core/shell/startup_plugins.h"
#include "core/shifts/pos_session_service.h"
#include "core/shifts/shift_cash_service.h"
#include "core/shifts/shifts_registration.h"
#include "ui/catalog/catalog_screens.h"
#include "ui/cloud/cashier_login_gate.h"
#include "ui/inventory/stock_count_screens_registration.h"
#include "ui/payments/payments_screens_registration.h"
#include "ui/settings/settings_registration.h"
#include "ui/settings/setup_wizard_screen.h"
#include "ui/shell/already_running_screen.h"
#include "ui/shell/app_launcher_screen.h"
#include "ui/shell/desktop_helper.h"
#include "ui/shell/frame_services.h"
#include "ui/shell/main_window.h"
#include "ui/shell/my_app.h"
#include "ui/shell/periodic_timers.h"
#include "ui/shell/startup_failed_screen.h"
#include "ui/shell/theme_notifier.h"
#include "ui/shell/update_guard.h"
#include "ui/shifts/shift_screens_registration.h"
#include "ui/till/till_registration.h"
#include "ui/users/login_screen.h"
#include "ui/users/users_registration.h"

#include <QApplication>
#include <QDesktopServices>
#include <memory>

namespace {

// The home route: the update guard around the sign-in gate, whose local
// path is the login screen.
QWidget* buildHome(CompositionRoot& services, MyApp& app)
{
    auto setLocale = [&app](const QString& code) { app.setLocale(code); };
    const LoginScreen::Services login{services.users, services.roles, services.preferences, services.notifications,
                                      services.versions};
    auto* gate = new CashierLoginGate([setLocale, login] { return new LoginScreen(setLocale, login); }, setLocale);
    return new UpdateGuard(gate, services.versions, services.notifications);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vaxel-pos"));
    QApplication::setApplicationVersion(QStringLiteral(VAXEL_POS_VERSION));
    CompositionRoot services;
    VersionCheckService::setUrlOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); });

    registerPartnersRepairs();
    registerCatalogRepairs();
    registerPurchasingRepairs();
    registerSalesRepairs();
    registerCheckoutRepairs();
    registerPaymentsRepairs();
    AppLauncherScreen::registerAsLauncher(FrameServices{services.users, services.notifications, services.versions},
                                          services.settings);
    registerUsersScreens();
    registerSettingsScreens({services.networkPrinters, services.localPrinters, services.settings, services.printQueue});
    registerShiftScreens();
    // The methods page keeps a method the open shift's tenders name.
    PaymentMethodService paymentMethods(services.store, services.accounting,
                                        [&cash = services.posSessions.cash()] { return cash.openShiftTenderNames(); });
    registerPaymentsScreens(paymentMethods, services.settings, &MachineCredentials::isEnrolled);
    registerTillScreens();
    // The setup wizard's product page: the catalogue's template and import.
    SetupWizardScreen::registerProductImport(ProductImportStep{
        [] { return CsvTemplateFiles::text(QString::fromLatin1(CsvTemplateFiles::kProductTemplates)); },
        [&services](const QString& path) {
            CsvImportService imports(services.store, services.images, services.productMoves);
            return imports.importProductTemplates(CsvFileSource::path(path)).message;
        }});
    CatalogScreens::registerScreens();
    registerStockCountScreens();
    services.startupPlugins.backupFolder = [] { BackupService::protectBackupFolder(); };
    services.startupPlugins.backupCheck = [&preferences = services.preferences] {
        (void)BackupConfigHelper::ensureBackupConfigured(preferences);
    };
    services.startupPlugins.variantLinks = [&store = services.store] {
        (void)CatalogRepairs(store).fixVariantAssociations();
    };
    InventoryRegistration::registerInventory(services.startupPlugins.uomDefaults, services.uoms);
    for (auto& [name, run] : InventoryRegistration::stockRepairs(services.productMoves))
        services.startupPlugins.stockRepairs.push_back({name, std::move(run)});
    AccountingStartup::registerDefaults(services.startupPlugins.accountingDefaults, services.accounting);
    AccountingStartup::registerLedgerIndex();
    // The ledger's part of the periodic work; the other tasks stay as registered.
    PeriodicWork::Tasks periodic = PeriodicWork::tasks();
    periodic.financialSnapshot = [&snapshots = services.financialSnapshots] { snapshots.emit(); };
    PeriodicWork::setTasks(std::move(periodic));
    ShiftsRegistration::registerShifts(services.startupPlugins.posSessions, services.posSessions);
    MainWindow window;
    std::unique_ptr<MyApp> root;
    std::unique_ptr<PeriodicTimers> timers;

    AppStartup::Host host;
    host.initWindow = [&window] { DesktopHelper::init(window); };
    host.showAlreadyRunning = [&window] { window.setCentralWidget(new AlreadyRunningScreen); };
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
        AppStartup::build({services.store, services.settings, services.notifications, services.versions,
                           services.startupPlugins, services.preferences, services.secureStore},
                          host);
    const StartupSequence::Result result = startup.run();
    if (result.outcome == StartupSequence::Outcome::failed) {
        window.setCentralWidget(new StartupFailedScreen(result.error));
        if (!window.isVisible()) DesktopHelper::init(window);
    }
    const int code = app.exec();
    // A clean exit leaves every mirror up to date.
    services.store.flushMirrors();
    return code;
}
