#pragma once

#include "core/accounting/accounting_report_service.h"
#include "core/accounting/accounting_service.h"
#include "core/accounting/financial_snapshot_service.h"
#include "core/accounting/journal_entry_service.h"
#include "core/backup/backup_service.h"
#include "core/backup/business_stats_service.h"
#include "core/backup/odoo_backup_upload_service.h"
#include "core/catalog/product_sync_service.h"
#include "core/cloud/cashier_session.h"
#include "core/cloud/outbox_service.h"
#include "core/common/preferences_store.h"
#include "core/common/secure_store.h"
#include "core/data/database_service.h"
#include "core/data/image_storage_service.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/product_move_service.h"
#include "core/inventory/uom_conversion_service.h"
#include "core/payments/payment_service.h"
#include "core/payments/reconciliation_service.h"
#include "core/printing/kitchen_print_service.h"
#include "core/printing/local_printer_service.h"
#include "core/printing/network_printer_service.h"
#include "core/printing/print_queue.h"
#include "core/printing/qt_print_bridge.h"
#include "core/settings/currency_format.h"
#include "core/settings/settings_service.h"
#include "core/shell/notification_database_service.h"
#include "core/shell/notification_service.h"
#include "core/shell/screen_service.h"
#include "core/shell/version_check_service.h"
#include "core/users/role_service.h"
#include "core/users/signed_in_user.h"
#include "core/users/user_service.h"

// The program's shared services, built once in dependency order, each handed
// its collaborators (folders, settings, the cloud API address and the other
// services it uses). While the root lives every X::instance() hands out the
// root's service; the root installs them when it is built and takes them
// back when it is destroyed. Build it right after the application object,
// before anything asks for a shared service, and keep it until the event
// loop has ended. Building touches no file: each store opens its files on
// first use.
//
// Threads: build it on the UI thread before other threads start; destroy it
// there too, which first waits for the work of the shared thread pool.
class CompositionRoot {
public:
    CompositionRoot();
    ~CompositionRoot();
    CompositionRoot(const CompositionRoot&) = delete;
    CompositionRoot& operator=(const CompositionRoot&) = delete;

    SecureStore& secureStore() { return secureStore_; }
    PreferencesStore& preferences() { return preferences_; }
    SettingsService& settings() { return settings_; }
    CurrencyFormat& currencyFormat() { return currencyFormat_; }
    SimpleDatabaseService& store() { return store_; }
    DatabaseService& legacyDatabase() { return legacyDatabase_; }
    ImageStorageService& images() { return images_; }
    NotificationDatabaseService& notificationStore() { return notificationStore_; }
    NotificationService& notifications() { return notifications_; }
    VersionCheckService& versions() { return versions_; }
    ScreenService& screen() { return screen_; }
    CashierSession& cashierSession() { return cashierSession_; }
    SignedInUser& signedInUser() { return signedInUser_; }
    RoleService& roles() { return roles_; }
    UserService& users() { return users_; }
    BusinessStatsService& businessStats() { return businessStats_; }
    OdooBackupUploadService& backupUpload() { return backupUpload_; }
    BackupService& backups() { return backups_; }
    AccountingService& accounting() { return accounting_; }
    JournalEntryService& journalEntries() { return journalEntries_; }
    OutboxService& outbox() { return outbox_; }
    AccountingReportService& accountingReports() { return accountingReports_; }
    FinancialSnapshotService& financialSnapshots() { return financialSnapshots_; }
    PaymentService& payments() { return payments_; }
    ReconciliationService& reconciliations() { return reconciliations_; }
    NetworkPrinterService& networkPrinters() { return networkPrinters_; }
    LocalPrinterService& localPrinters() { return localPrinters_; }
    KitchenPrintService& kitchenPrints() { return kitchenPrints_; }
    PrintQueue& printQueue() { return printQueue_; }
    ProductSyncService& products() { return products_; }
    UomConversionService& uoms() { return uoms_; }
    ProductMoveService& productMoves() { return productMoves_; }

private:
    void install();
    void uninstall();

    // In dependency order: each member uses only those above it.
    SecureStore secureStore_;
    PreferencesStore preferences_;
    SettingsService settings_;
    CurrencyFormat currencyFormat_;
    SimpleDatabaseService store_;
    DatabaseService legacyDatabase_;
    ImageStorageService images_;
    NotificationDatabaseService notificationStore_;
    NotificationService notifications_;
    VersionCheckService versions_;
    ScreenService screen_;
    CashierSession cashierSession_;
    SignedInUser signedInUser_;
    RoleService roles_;
    UserService users_;
    BusinessStatsService businessStats_;
    OdooBackupUploadService backupUpload_;
    BackupService backups_;
    AccountingService accounting_;
    JournalEntryService journalEntries_;
    OutboxService outbox_;
    AccountingReportService accountingReports_;
    FinancialSnapshotService financialSnapshots_;
    PaymentService payments_;
    ReconciliationService reconciliations_;
    QtPrintBridge printBridge_;
    NetworkPrinterService networkPrinters_;
    LocalPrinterService localPrinters_;
    KitchenPrintService kitchenPrints_;
    ProductSyncService products_;
    UomConversionService uoms_;
    ProductMoveService productMoves_;
    // Last, so that its jobs have ended before the services they use go.
    PrintQueue printQueue_;
};
