/*
 * Binds three screen names to factories, so that a screen and its import service are built when
 * the factory runs, not at registration.
 */
#include "ui/inventory/uom_screens_registration.h"

#include "core/inventory/csv_import_service.h"
#include "ui/inventory/uom_category_screen.h"
#include "ui/inventory/uom_initialization_screen.h"
#include "ui/inventory/uom_screen.h"
#include "ui/shell/menu_screens.h"

void registerUomScreens(SimpleDatabaseService& store, ImageStorageService& images, ProductMoveService& moves)
{
    // Each UomScreen gets an import service of its own, made from the three references captured
    // here.
    MenuScreens::registerScreen(QStringLiteral("UomScreen"), [&store, &images, &moves] {
        return new UomScreen(store, CsvImportService(store, images, moves));
    });
    MenuScreens::registerScreen(QStringLiteral("UomCategoryScreen"), [&store] { return new UomCategoryScreen(store); });
    MenuScreens::registerScreen(QStringLiteral("UomInitializationScreen"),
                                [&store] { return new UomInitializationScreen(store); });
}
