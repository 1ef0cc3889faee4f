/*
 * Wires the selling screen to the application's services without building a screen yet. The
 * factory registered first makes one on request, and the setups added after it take a screen and
 * attach one part to it, such as the customer actions, the checkout or the cash functions.
 * Singletons named inside the lambdas are looked up when a lambda runs, not at registration.
 */
#include "ui/till/till_registration.h"

#include "core/catalog/product_sync_service.h"
#include "core/checkout/pos_order_service.h"
#include "core/checkout/sale_stock_updates.h"
#include "core/cloud_seams/cashier_session.h"
#include "core/cloud_seams/catalog_pull_feed.h"
#include "core/cloud_seams/cloud_operations.h"
#include "core/cloud_seams/stock_cache.h"
#include "core/data/image_storage_service.h"
#include "core/data/simple_database_service.h"
#include "core/printing/kitchen_print_service.h"
#include "core/printing/local_printer_service.h"
#include "core/printing/network_printer_service.h"
#include "core/printing/print_queue.h"
#include "core/settings/currency_format.h"
#include "core/settings/settings_service.h"
#include "core/shell/notification_service.h"
#include "core/shell/version_check_service.h"
#include "core/shifts/cash_category_service.h"
#include "core/shifts/cash_movement_service.h"
#include "core/shifts/pos_session_service.h"
#include "core/users/signed_in_user.h"
#include "core/users/user_service.h"
#include "ui/checkout/payment_dialog.h"
#include "ui/printing/system_print_dialogs.h"
#include "ui/shell/frame_services.h"
#include "ui/shell/menu_screens.h"
#include "ui/till/cart_lines_view.h"
#include "ui/till/checkout_hand_off.h"
#include "ui/till/till_cart_actions.h"
#include "ui/till/till_cash_setup.h"
#include "ui/till/till_customer_actions.h"
#include "ui/till/vaxel_pos_screen.h"

void registerTillScreens()
{
    MenuScreens::registerScreen(QStringLiteral("VaxelPOSScreen"), [] {
        // The initializers are matched by position, so their order has to follow the declaration
        // of Services, and a service added there needs its place here.
        const VaxelPOSScreenState::Services state{
            ProductSyncService::instance(), SettingsService::instance(), SimpleDatabaseService::instance(),
            PosSessionService::instance(),  PosOrderService::instance(), UserService::instance(),
            CurrencyFormat::instance(),     StockCache::instance(),      CatalogPullFeed::instance()};
        const FrameServices frame{UserService::instance(), NotificationService::instance(),
                                  VersionCheckService::instance()};
        // Made without a parent, so whoever asks the factory for a screen has to take it over.
        return new VaxelPOSScreen(state, frame, ImageStorageService::instance());
    });
    CartLinesView::registerSetup();
    // The lambda captures nothing and gets its screen as an argument, so the one registration can
    // serve more than one screen.
    VaxelPOSScreen::addSetup(
        [](VaxelPOSScreen& screen) { TillCustomerActions::install(screen, CloudOperations::instance()); });
    TillCartActions::attachToEveryScreen();
    // The pay button and F2 hand the current order to the checkout.
    VaxelPOSScreen::addSetup([](VaxelPOSScreen& screen) {
        // Held by the dialog's services, which outlive every print they start.
        const auto printDialog = [print = SystemPrintDialogs::receiptPrint(PrintQueue::instance())](
                                     QWidget* parent, const QByteArray& pdf, const QString& jobName) {
            // The receipt print takes a fourth argument for which this three-argument callback has
            // no place, so it is passed as empty.
            print(parent, pdf, jobName, std::nullopt);
        };
        // Built anew on each run of the setup, from the print callback made just above for the
        // same run.
        const PaymentDialog::Services payment{
            SimpleDatabaseService::instance(), SettingsService::instance(),     CurrencyFormat::instance(),
            PosOrderService::instance(),       LocalPrinterService::instance(), NetworkPrinterService::instance(),
            KitchenPrintService::instance(),   PrintQueue::instance(),          printDialog};
        CheckoutHandOff::attach(screen, payment, SaleStockUpdates::instance());
    });
    VaxelPOSScreen::addSetup([](VaxelPOSScreen& screen) {
        // Matched by position too: cash movements, categories, printer, print queue, cashier
        // session, then the signed-in user.
        TillCashSetup::install(
            screen, {CashMovementService::instance(), CashCategoryService::instance(), LocalPrinterService::instance(),
                     PrintQueue::instance(), CashierSession::instance(), SignedInUser::instance()});
    });
}
