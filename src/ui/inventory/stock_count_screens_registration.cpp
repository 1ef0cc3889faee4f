/*
 * Binds the names of the stock count screens to factories that build them over the application's
 * shared services. Registering builds no screen; each factory creates a new one when its registry
 * calls it, and gathers the services at that moment.
 */
#include "ui/inventory/stock_count_screens_registration.h"

#include "core/data/simple_database_service.h"
#include "core/inventory/stock_adjustment_service.h"
#include "core/settings/currency_format.h"
#include "core/shell/notification_service.h"
#include "core/shell/version_check_service.h"
#include "core/users/user_service.h"
#include "ui/catalog/catalog_screens.h"
#include "ui/catalog/product_screens.h"
#include "ui/catalog/product_template_form_screen.h"
#include "ui/inventory/stock_adjustment_reports_screen.h"
#include "ui/inventory/stock_adjustment_screen.h"
#include "ui/shell/menu_screens.h"

namespace {

// The services are references to shared instances, so each screen works on the same data. The
// frame gets the same user service that the screen asks about rights. The last member, the import
// runner, is left empty, which makes the screen use its standard one.
StockAdjustmentScreen::Services sharedStockCountServices()
{
    UserService& users = UserService::instance();
    return StockAdjustmentScreen::Services{
        SimpleDatabaseService::instance(),
        StockAdjustmentService::instance(),
        users,
        CurrencyFormat::instance(),
        FrameServices{users, NotificationService::instance(), VersionCheckService::instance()},
        [](const ProductTemplate& product) -> QWidget* {
            return new ProductTemplateFormScreen(product, CatalogScreens::formServices());
        },
        {}};
}

}  // namespace

void registerStockCountScreens()
{
    // Passing no ids leaves both at their nullopt defaults, so the screen is not narrowed to a
    // product.
    MenuScreens::registerScreen(QStringLiteral("StockAdjustmentScreen"),
                                [] { return new StockAdjustmentScreen(sharedStockCountServices()); });
    MenuScreens::registerScreen(QStringLiteral("StockAdjustmentReportsScreen"), [] {
        return new StockAdjustmentReportsScreen({StockAdjustmentService::instance(), CurrencyFormat::instance()});
    });
    ProductScreens::registerScreen(
        QString::fromLatin1(ProductScreens::kStockAdjustment), [](const ProductScreens::Request& request) -> QWidget* {
            // Both ids are optional and go through as the request carries them.
            return new StockAdjustmentScreen(sharedStockCountServices(), request.templateId, request.variantId);
        });
}
