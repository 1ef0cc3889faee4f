/*
 * Connects the program's services to the code that uses them, in one constructor that works
 * through a list of registrations. Screens, dialogs and printing are given members of a single
 * CompositionRoot, and the callbacks made here hold those members by reference or pointer, so the
 * root must outlive any callback that can still run. Startup work is mostly left as callables in
 * services.startupPlugins, for the startup to run later. Two helpers, paymentMethods_ and
 * collectionPartners_, belong to AppWiring itself and are handed to several screens, which ties
 * this object's lifetime to theirs as well.
 */
#include "app_wiring.h"

#include "document_printing.h"

#include "core/accounting/accounting_startup.h"
#include "core/backup/backup_config_helper.h"
#include "core/backup/backup_service.h"
#include "core/branch_server/branch_server_registration.h"
#include "core/catalog/catalog_registration.h"
#include "core/catalog/catalog_repairs.h"
#include "core/checkout/checkout_registration.h"
#include "core/cloud_sync/sync_registration.h"
#include "core/csv/csv_file_source.h"
#include "core/csv/csv_template_files.h"
#include "core/dashboard/bi_registration.h"
#include "core/inventory/csv_import_service.h"
#include "core/inventory/inventory_registration.h"
#include "core/partners/partners_registration.h"
#include "core/payments/payments_registration.h"
#include "core/purchasing/purchasing_registration.h"
#include "core/sales/invoice_pdf_input.h"
#include "core/sales/sale_order.h"
#include "core/sales/sales_registration.h"
#include "core/shell/periodic_work.h"
#include "core/shell/startup_plugins.h"
#include "core/shifts/pos_session_service.h"
#include "core/shifts/shift_cash_service.h"
#include "core/shifts/shifts_registration.h"
#include "ui/accounting/accounting_dashboard_registration.h"
#include "ui/accounting/accounting_screens_registration.h"
#include "ui/accounting/ledger_report_screens_registration.h"
#include "ui/backup/data_recovery_registration.h"
#include "ui/branch_server/branch_server_screen_registration.h"
#include "ui/catalog/catalog_screens.h"
#include "ui/clock_ring/clock_ring_registration.h"
#include "ui/cloud_sync/cloud_sync_screens_registration.h"
#include "ui/cloud_sync/pos_cloud_registration.h"
#include "ui/dashboard/cloud_analytics_registration.h"
#include "ui/dashboard/dashboard_registration.h"
#include "ui/dashboard/home_dashboard_registration.h"
#include "ui/delivery/delivery_registration.h"
#include "ui/documents/share_dialog.h"
#include "ui/inventory/inventory_report_screens_registration.h"
#include "ui/inventory/stock_count_screens_registration.h"
#include "ui/inventory/uom_screens_registration.h"
#include "ui/labels/labels_registration.h"
#include "ui/manufacturing/manufacturing_registration.h"
#include "ui/partners/partner_details_screen.h"
#include "ui/partners/partner_screens_registration.h"
#include "ui/payments/payments_screens_registration.h"
#include "ui/purchasing/purchasing_screens_registration.h"
#include "ui/sales/sales_screens_registration.h"
#include "ui/settings/settings_registration.h"
#include "ui/settings/setup_wizard_screen.h"
#include "ui/shell/app_launcher_screen.h"
#include "ui/shell/frame_services.h"
#include "ui/shifts/order_screens_registration.h"
#include "ui/shifts/shift_screens_registration.h"
#include "ui/till/till_registration.h"
#include "ui/users/users_registration.h"

#include <QObject>
#include <utility>

// The callable keeps a reference to the cash service, found once here, and asks it for the open
// shift's tender names on each call. The names therefore follow the shift that is open at that
// moment, not the one open when the wiring was done.
AppWiring::AppWiring(CompositionRoot& services)
    : paymentMethods_(services.store, services.accounting,
                      [&cash = services.posSessions.cash()] { return cash.openShiftTenderNames(); }),
      collectionPartners_(services.store)
{
    // The repairs are registered by area and take no arguments, so none of them receives a service
    // from this constructor. Repairs that do need one, such as the variant links and the stock
    // repairs, are put into the startup plugins further down.
    registerPartnersRepairs();
    registerCatalogRepairs();
    InventoryRegistration::registerOpeningStock();
    InventoryRegistration::registerKeptTotals();
    registerPurchasingRepairs();
    registerSalesRepairs();
    registerCheckoutRepairs();
    registerBiRepairs();
    registerPaymentsRepairs();
    // FrameServices is built afresh at each registration from the same three members, so the
    // frames share one set of users, notifications and versions. A different member in one of
    // these lists would split that screen from the others.
    AppLauncherScreen::registerAsLauncher(FrameServices{services.users, services.notifications, services.versions},
                                          services.settings);
    registerUsersScreens();
    registerSettingsScreens({services.networkPrinters, services.localPrinters, services.settings, services.printQueue});
    registerShiftScreens(FrameServices{services.users, services.notifications, services.versions});
    registerOrderScreens(FrameServices{services.users, services.notifications, services.versions});
    // paymentMethods_ goes to the payment screens from here, with the tender callback it was built
    // with. collectionPartners_ is the same object that the invoices, quotations, vendor bills and
    // supplier returns get below.
    registerPaymentsScreens(
        paymentMethods_, services.settings, services.enrolment,
        PaymentFormScreen::Services{services.store, collectionPartners_, services.payments, services.reconciliations,
                                    services.cashMovements, services.posSessions, services.cashierSession,
                                    services.signedInUser, services.localPrinters, services.printQueue,
                                    services.currencyFormat},
        LedgerScreenServices{services.accounting, services.journalEntries,
                             FrameServices{services.users, services.notifications, services.versions}});
    // The invoices' and the quotations' print make their PDFs and offer them.
    // The sales and the purchasing forms pick products alike.
    const ProductPickerDialog::Services salesPicker{
        ProductTemplateFormScreen::Services{services.store, services.products, services.legacyDatabase, services.images,
                                            services.users, services.settings, services.currencyFormat,
                                            services.productMoves, services.notifications, services.versions},
        services.currencyFormat};
    // salesPicker is built once above and given to the invoices, the quotations and the vendor
    // bill form. A change to its services therefore changes product picking in all three.
    registerSalesScreens(
        InvoiceScreenServices{services.customerInvoices, services.customerInvoiceActions, collectionPartners_,
                              services.cloudOperations, services.cashierSession, services.currencyFormat, salesPicker,
                              FrameServices{services.users, services.notifications, services.versions},
                              [pdfs = &services.pdfs](const InvoicePdfInput& in) {
                                  // The callback holds a pointer to the PDF service, and the
                                  // invoice, its lines and its payments all come from the
                                  // argument. Nothing about the document is kept between two
                                  // prints.
                                  return pdfs->generateInvoicePdf(in.invoice, in.lines, in.payments);
                              },
                              &ShareDialog::offer},
        SaleOrderScreenServices{services.saleOrders, services.customerInvoices, services.store, services.accounting,
                                collectionPartners_, services.cloudOperations, services.currencyFormat, salesPicker,
                                FrameServices{services.users, services.notifications, services.versions},
                                [pdfs = &services.pdfs, &settings = services.settings](const SaleOrder& order) {
                                    // Starts as an explicit array, so an order without lines gives
                                    // the PDF service an empty array and not a JSON null. The
                                    // lines keep the order they have in the sale order.
                                    Json lines = Json::array();
                                    for (const SaleOrderLine& line : order.lines) lines.push_back(line.toMap());
                                    // The receipt direction is read at the moment of printing, so
                                    // a changed setting counts from the next quotation without new
                                    // wiring: right to left gives "ar", otherwise "en". The lines
                                    // go in separately, ahead of the order's own map.
                                    return pdfs->generateSaleOrderPdf(
                                        settings.getReceiptRtl() ? QStringLiteral("ar") : QStringLiteral("en"), lines,
                                        order.toMap());
                                },
                                &ShareDialog::offer});
    // The vendor bill list, details and form (Share makes the bill's PDF and offers it); the supplier returns.
    registerPurchasingScreens(
        PurchasingScreenServices{
            PurchaseOrderFormScreen::Services{services.purchaseOrders, services.store, collectionPartners_,
                                              services.products, services.settings, services.cloudOperations,
                                              services.signedInUser, services.currencyFormat, salesPicker,
                                              FrameServices{services.users, services.notifications, services.versions}},
            services.purchaseOrderActions,
            [pdfs = &services.pdfs](const Json& lines, const Json& bill) {
                // The lines come before the bill, as in the quotation call, but both are JSON
                // already and need no conversion. The two share a type, so swapping them would
                // still compile.
                return pdfs->generatePurchaseOrderPdf(lines, bill);
            },
            {}},
        SupplierReturnScreenServices{services.supplierReturns, services.purchaseOrders, collectionPartners_,
                                     services.accounting, services.currencyFormat,
                                     FrameServices{services.users, services.notifications, services.versions}});
    registerDocumentPrinting(services);
    registerDataRecoveryScreen({services.store, services.backups, services.productMoves, services.users,
                                services.enrolment, &services.syncReset});
    registerSyncRound(services.startupPlugins, services.syncCoordinator, services.cloudAccount);
    // Both callbacks work at the time they are called. The token is read from the settings each
    // time, so a later sign-in is picked up, and a missing token becomes a null QString, which the
    // receiver sees as empty text. The second callback emits the same financial snapshots as the
    // periodic task set further down.
    registerCloudSyncScreens({services.syncInventory, services.cloudOutbox, services.outboxDelivery,
                              services.cloudStatus, services.cloudAccount, services.enrolment,
                              [&settings = services.settings] { return settings.getAuthToken().value_or(QString()); },
                              [&snapshots = services.financialSnapshots] { snapshots.emit(); }});
    registerTillScreens();
    registerClockRingScreens(services.cardDevice, services.settings);
    registerLabelScreens(services);
    registerCloudTillDialogs({services.cashierIdentity, services.cashierSession, services.machineCredentials,
                              services.cloudClient, services.openShiftGuard, services.stockOverrideApproval,
                              services.serviceManCreation});
    // The launcher and the sign-in registered next share the machine credentials, till facts,
    // preferences and cloud status. They have to be the same objects in both, or what the sign-in
    // changes would not reach the launcher.
    registerCloudLauncher({FrameServices{services.users, services.notifications, services.versions}, services.tillFacts,
                           services.cloudStatus, services.preferences, services.machineCredentials,
                           services.cashierSession});
    registerCloudSignIn({services.machineCredentials, services.tillEnrollment, services.tillFacts, services.preferences,
                         services.users, services.cashierIdentity, services.cloudStatus, services.cloudClient});
    registerDeliveryScreens(services, services.currencyFormat,
                            FrameServices{services.users, services.notifications, services.versions});
    registerAccountingScreens({services.accounting, services.journalEntries,
                               FrameServices{services.users, services.notifications, services.versions}});
    // The setup wizard's product page: the catalogue's template and import.
    SetupWizardScreen::registerProductImport(ProductImportStep{
        [] { return CsvTemplateFiles::text(QString::fromLatin1(CsvTemplateFiles::kProductTemplates)); },
        [&services](const QString& path) {
            // A new import service is made for each file and lives only for that call, while the
            // store, images and product moves it works on are the shared ones. The wizard gets
            // back only the message, so that text is all it can show about how the import went.
            CsvImportService imports(services.store, services.images, services.productMoves);
            return imports.importProductTemplates(CsvFileSource::path(path)).message;
        }});
    CatalogScreens::registerScreens();
    registerUomScreens(services.store, services.images, services.productMoves);
    registerStockCountScreens();
    registerPartnerScreens({services.store, services.cloudOperations, services.signedInUser, services.currencyFormat,
                            services.accountingReports,
                            FrameServices{services.users, services.notifications, services.versions}});
    // The partner details' Orders tile opens the order history of that partner.
    PartnerDetailsScreen::registerOrdersScreen(&partnerOrdersScreen);
    registerInventoryReportScreens(services.store, services.legacyDatabase, services.productMoves, services.stockLots,
                                   services.currencyFormat,
                                   FrameServices{services.users, services.notifications, services.versions});
    // Only stores the callable; the backup folder is not touched while the wiring runs. Assigning
    // replaces whatever the slot held before, and the same goes for the two slots below.
    services.startupPlugins.backupFolder = [] { BackupService::protectBackupFolder(); };
    // The outcome of the check is dropped on purpose with the cast, so whoever runs this slot
    // cannot tell from it whether a backup was configured.
    services.startupPlugins.backupCheck = [&preferences = services.preferences] {
        (void)BackupConfigHelper::ensureBackupConfigured(preferences);
    };
    // The repair object is a temporary built over the captured store at each run, so no repair
    // state carries over from one run to the next. Its result is dropped too.
    services.startupPlugins.variantLinks = [&store = services.store] {
        (void)CatalogRepairs(store).fixVariantAssociations();
    };
    InventoryRegistration::registerInventory(services.startupPlugins.uomDefaults, services.uoms);
    // Appends to the list instead of replacing it, in the order stockRepairs gives them, so
    // entries already there stay in front. Running this constructor twice on one root would add
    // the repairs twice. The name is copied and the callable moved.
    for (auto& [name, run] : InventoryRegistration::stockRepairs(services.productMoves))
        services.startupPlugins.stockRepairs.push_back({name, std::move(run)});
    AccountingStartup::registerDefaults(services.startupPlugins.accountingDefaults, services.accounting);
    AccountingStartup::registerLedgerIndex();
    registerAccountingDashboard(services.accountingReports, services.currencyFormat);
    // The statement printer of the partner ledger is registered with the documents' printing above.
    registerLedgerReportScreens({services.accountingReports, services.accounting,
                                 FrameServices{services.users, services.notifications, services.versions}});
    // The ledger's part of the periodic work; the other tasks stay as registered.
    PeriodicWork::Tasks periodic = PeriodicWork::tasks();
    periodic.financialSnapshot = [&snapshots = services.financialSnapshots] { snapshots.emit(); };
    // setTasks is given the whole set, so the tasks were first copied out, one field was changed,
    // and the copy goes back in here. Starting from an empty Tasks would lose the others, and so
    // would registering another task between the copy and this call.
    PeriodicWork::setTasks(std::move(periodic));
    ShiftsRegistration::registerShifts(services.startupPlugins.posSessions, services.posSessions);
    registerBranchServer(services.startupPlugins, services.branchServerHost, services.terminalInbox);
    // The screen gets the same server host and terminal inbox as the startup registration just
    // above, so it deals with the server that the startup knows and not with a second one.
    registerBranchServerScreen({services.store, services.settings, services.branchServerHost, services.terminalInbox,
                                services.terminalPairing, services.cloudEnrollment, services.machineCredentials,
                                services.storeServer});
    registerDashboardScreens(services.biFigures, services.currencyFormat);
    // The last two callbacks serve the setup wizard. Whether it is due is asked from the
    // preferences at each call, so the answer can change while the program runs. The factory makes
    // a new wizard each time.
    registerHomeDashboard(PosDashboardServices{
        services.kpiFigures, services.lowStockItems, services.posOrders, services.dashboardFigures, services.settings,
        services.currencyFormat, FrameServices{services.users, services.notifications, services.versions},
        [&preferences = services.preferences] { return SetupWizardScreen::isDue(preferences); },
        [&services](std::function<void()> closed) -> QWidget* {
            // The one closed callback is passed for both of the wizard's callback arguments, so
            // the caller is told in the same way by either. No parent is given here, so whoever
            // receives the widget has to take ownership of it.
            return new SetupWizardScreen(
                {services.settings, services.preferences, services.users, FilePickers::system()}, closed, closed);
        }});
    // The analytics object given to these screens is also the one cleared when the cloud account
    // logs out, through the connection below. That connection is direct: forgetAccount runs in the
    // thread that emits loggedOut and finishes before the emit returns, so code after the emit no
    // longer finds the old account's figures. A queued connection would leave a gap in which they
    // could still be shown.
    registerCloudAnalyticsScreens(services.analytics, services.signedInUser,
                                  [&account = services.cloudAccount](const QString& email, const QString& password) {
                                      return account.login(email, password);
                                  });
    // The figures fetched with the older account's token go when it does.
    QObject::connect(
        &services.cloudAccount, &CloudSyncService::loggedOut, &services.cloudAccount,
        [&analytics = services.analytics] { analytics.forgetAccount(); }, Qt::DirectConnection);
    // Two separate service sets go in, one around the recipes and products and one around the
    // manufacturing service. Both carry the same signed-in user, so the two groups of screens act
    // for the same person.
    registerManufacturingScreens({services.recipes, services.products, services.signedInUser, services.currencyFormat,
                                  FrameServices{services.users, services.notifications, services.versions}},
                                 {services.manufacturing, services.signedInUser,
                                  FrameServices{services.users, services.notifications, services.versions}});
}
