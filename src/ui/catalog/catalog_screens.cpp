/*
 * Connects screen names to factory functions in two registries: the menu tree, whose factories
 * take no input, and the product screens, whose factories get a Request. Each factory looks up the
 * service singletons when it runs, not at registration. Most go through formServices(), so the
 * product screens are built from the same set of services. The lists and the variant editor
 * receive that set reshaped by ProductListServices.
 */
#include "ui/catalog/catalog_screens.h"

#include "core/catalog/catalog_accessors.h"
#include "core/catalog/product_sync_service.h"
#include "core/data/database_service.h"
#include "core/data/image_storage_service.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/csv_import_service.h"
#include "core/inventory/product_move_service.h"
#include "core/printing/network_printer_service.h"
#include "core/settings/currency_format.h"
#include "core/settings/settings_service.h"
#include "core/shell/notification_service.h"
#include "core/shell/version_check_service.h"
#include "core/users/user_service.h"
#include "ui/catalog/attributes_screen.h"
#include "ui/catalog/category_screen.h"
#include "ui/catalog/product_screens.h"
#include "ui/catalog/product_template_form_screen.h"
#include "ui/catalog/product_template_list_screen.h"
#include "ui/catalog/product_variant_edit_screen.h"
#include "ui/catalog/product_variant_list_screen.h"
#include "ui/shell/menu_screens.h"

namespace CatalogScreens {

// The braces fill the structure by position, so the order here must follow the order it declares.
ProductTemplateFormScreen::Services formServices()
{
    return ProductTemplateFormScreen::Services{SimpleDatabaseService::instance(), ProductSyncService::instance(),
                                               DatabaseService::instance(),       ImageStorageService::instance(),
                                               UserService::instance(),           SettingsService::instance(),
                                               CurrencyFormat::instance(),        ProductMoveService::instance(),
                                               NotificationService::instance(),   VersionCheckService::instance()};
}

void registerScreens()
{
    MenuScreens::registerScreen(QStringLiteral("AttributesScreen"), [] {
        return new AttributesScreen(SimpleDatabaseService::instance(), UserService::instance());
    });
    // An empty first argument opens the form on a new template.
    MenuScreens::registerScreen(QStringLiteral("ProductTemplateFormScreen"),
                                [] { return new ProductTemplateFormScreen(std::nullopt, formServices()); });
    MenuScreens::registerScreen(QStringLiteral("ProductTemplateListScreen"), [] {
        return new ProductTemplateListScreen(ProductListServices::forTemplates(formServices()));
    });
    MenuScreens::registerScreen(QStringLiteral("CategoryScreen"), [] {
        // The screen and its CSV import take the store from the same set, so a reload after an
        // import reads what the import wrote.
        const ProductTemplateFormScreen::Services form = formServices();
        return new CategoryScreen(form.store, NetworkPrinterService::instance(), form.users,
                                  CsvImportService(form.store, form.images, form.moves));
    });
    // From the menu the list is opened for no particular template; the product-screen entry below
    // passes on the template id of its request.
    MenuScreens::registerScreen(QStringLiteral("ProductVariantListScreen"), [] {
        return new ProductVariantListScreen(std::nullopt, ProductListServices::forVariants(formServices()));
    });
    ProductScreens::registerScreen(
        QString::fromLatin1(ProductScreens::kVariantList), [](const ProductScreens::Request& request) -> QWidget* {
            return new ProductVariantListScreen(request.templateId, ProductListServices::forVariants(formServices()));
        });
    // A variant carried whole by the request is used as it is, without a database read. With only
    // an id, say 42, the row of variant 42 is fetched and converted first.
    ProductScreens::registerScreen(
        QString::fromLatin1(ProductScreens::kVariantEdit), [](const ProductScreens::Request& request) -> QWidget* {
            std::optional<ProductVariant> variant = request.variant;
            // A screen that knows only the variant's id (the stock count's source link): its one row.
            if (!variant && request.variantId)
                if (const std::optional<Json> row =
                        CatalogAccessors(SimpleDatabaseService::instance()).getProductVariantById(*request.variantId))
                    variant = ProductVariant::fromMap(*row);
            // Reached when the request names no variant, or when its id has no row. The editor
            // needs a variant to work on, so whoever opens this screen must be ready for a null
            // widget.
            if (!variant) return nullptr;
            return new ProductVariantEditScreen(*variant, ProductListServices::forVariants(formServices()));
        });
}

}  // namespace CatalogScreens
