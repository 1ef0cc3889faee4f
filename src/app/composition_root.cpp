/*
 * Builds the services, publishes the installed ones through SharedInstance while the root lives,
 * and withdraws them before they are destroyed. The constructor hands earlier services to later
 * ones and then calls install(). Both a failed construction and the destructor go through
 * uninstall(), which mirrors install().
 */
#include "composition_root.h"

#include "core/cloud/machine_credentials.h"
#include "core/common/app_paths.h"
#include "core/common/shared_instance.h"
#include "core/shell/server_config.h"

#include <QThreadPool>

namespace {

// T is deduced from the declared type of the member, so a service is registered under exactly that
// class.
template <typename T>
void installAs(T& service)
{
    SharedInstance<T>::install(service);
}

template <typename T>
void uninstallAs(T& service)
{
    SharedInstance<T>::uninstall(service);
}

}  // namespace

// Members are constructed in the order the class declares them, whatever the order of this list,
// so a service must be declared after the ones it is handed: store_ and signedInUser_ before
// roles_, and roles_ before users_. isEnrolled is passed as a function, so the state can be asked
// for at the time of use instead of being fixed here.
CompositionRoot::CompositionRoot()
    : preferences_(PreferencesStore::defaultFilePath(), secureStore_),
      settings_(preferences_),
      currencyFormat_(settings_),
      store_(AppPaths::dataDir()),
      legacyDatabase_(AppPaths::legacyDbDir()),
      images_(AppPaths::imagesDir()),
      notificationStore_(AppPaths::dataDir()),
      notifications_(notificationStore_),
      versions_(ServerConfig::apiUrl(), VersionCheckService::preferencesOf(preferences_)),
      roles_(store_, signedInUser_),
      users_(store_, roles_, settings_, signedInUser_, cashierSession_, &MachineCredentials::isEnrolled),
      businessStats_(store_, settings_),
      backupUpload_(preferences_, businessStats_),
      backups_(store_, preferences_, BackupService::uploadThrough(backupUpload_)),
      accounting_(store_),
      journalEntries_(store_, accounting_),
      outbox_(legacyDatabase_),
      accountingReports_(store_, accounting_),
      financialSnapshots_(store_, accounting_, accountingReports_, outbox_),
      payments_(store_, journalEntries_),
      reconciliations_(store_, payments_, &MachineCredentials::isEnrolled),
      networkPrinters_(store_),
      localPrinters_(store_, settings_, networkPrinters_, printBridge_),
      kitchenPrints_(store_, networkPrinters_),
      products_(store_),
      uoms_(store_),
      productMoves_(store_, uoms_)
{
    try {
        install();
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so the registrations
        // are taken back here, before the members they refer to are destroyed. If the third
        // installAs threw, uninstall() would still go through its whole list, so uninstalling has
        // to accept a service that was not installed yet.
        uninstall();
        throw;
    }
}

CompositionRoot::~CompositionRoot()
{
    // Work still running on the shared pool (a version check, a sign-in) or
    // on the print queue uses the services: let it end before they go.
    QThreadPool::globalInstance()->waitForDone();
    // Waited for after the pool, so a print queued by one of the pool's last jobs is covered too.
    printQueue_.waitForIdle(-1);
    uninstall();
}

void CompositionRoot::install()
{
    installAs(secureStore_);
    installAs(preferences_);
    installAs(settings_);
    installAs(currencyFormat_);
    installAs(store_);
    installAs(legacyDatabase_);
    installAs(images_);
    installAs(notificationStore_);
    installAs(notifications_);
    installAs(versions_);
    installAs(screen_);
    installAs(cashierSession_);
    installAs(signedInUser_);
    installAs(roles_);
    installAs(users_);
    installAs(businessStats_);
    installAs(backupUpload_);
    installAs(backups_);
    installAs(accounting_);
    installAs(journalEntries_);
    installAs(payments_);
    installAs(reconciliations_);
    installAs(networkPrinters_);
    installAs(localPrinters_);
    installAs(kitchenPrints_);
    installAs(printQueue_);
    installAs(products_);
    installAs(uoms_);
    installAs(productMoves_);
}

// The exact reverse of install(), so a service goes before the ones it was built on. A service
// added to one list needs its line at the mirrored place in the other.
void CompositionRoot::uninstall()
{
    uninstallAs(productMoves_);
    uninstallAs(uoms_);
    uninstallAs(products_);
    uninstallAs(printQueue_);
    uninstallAs(kitchenPrints_);
    uninstallAs(localPrinters_);
    uninstallAs(networkPrinters_);
    uninstallAs(reconciliations_);
    uninstallAs(payments_);
    uninstallAs(journalEntries_);
    uninstallAs(accounting_);
    uninstallAs(backups_);
    uninstallAs(backupUpload_);
    uninstallAs(businessStats_);
    uninstallAs(users_);
    uninstallAs(roles_);
    uninstallAs(signedInUser_);
    uninstallAs(cashierSession_);
    uninstallAs(screen_);
    uninstallAs(versions_);
    uninstallAs(notifications_);
    uninstallAs(notificationStore_);
    uninstallAs(images_);
    uninstallAs(legacyDatabase_);
    uninstallAs(store_);
    uninstallAs(currencyFormat_);
    uninstallAs(settings_);
    uninstallAs(preferences_);
    uninstallAs(secureStore_);
}
