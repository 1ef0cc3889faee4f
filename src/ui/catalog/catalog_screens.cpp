#include "ui/catalog/catalog_screens.h"

#include "core/catalog/product_sync_service.h"
#include "core/data/database_service.h"
#include "core/data/image_storage_service.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/product_move_service.h"
#include "core/settings/currency_format.h"
#include "core/settings/settings_service.h"
#include "core/shell/notification_service.h"
#include "core/shell/version_check_service.h"
#include "core/users/user_service.h"
#include "ui/catalog/attributes_screen.h"
#include "ui/catalog/product_template_form_screen.h"
#include "ui/catalog/product_template_list_screen.h"
#include "ui/shell/menu_screens.h"

namespace {

// The program's services of the catalogue's screens.
ProductTemplateFormScreen::Services catalogServices()
{
    return ProductTemplateFormScreen::Services{SimpleDatabaseService::instance(), ProductSyncService::instance(),
                                               DatabaseService::instance(),       ImageStorageService::instance(),
                                               UserService::instance(),           SettingsService::instance(),
                                               CurrencyFormat::instance(),        ProductMoveService::instance(),
                                               NotificationService::instance(),   VersionCheckService::instance()};
}

}  // namespace

namespace CatalogScreens {

void registerScreens()
{
    MenuScreens::registerScreen(QStringLiteral("AttributesScreen"), [] {
        return new AttributesScreen(SimpleDatabaseService::instance(), UserService::instance());
    });
    MenuScreens::registerScreen(QStringLiteral("ProductTemplateFormScreen"),
                                [] { return new ProductTemplateFormScreen(std::nullopt, catalogServices()); });
    MenuScreens::registerScreen(QStringLiteral("ProductTemplateListScreen"), [] {
        return new ProductTemplateListScreen(ProductTemplateListScreen::Services::of(catalogServices()));
    });
}

}  // namespace CatalogScreens
