#include "ui/catalog/catalog_screens.h"

#include "ui/catalog/attributes_screen.h"
#include "ui/catalog/category_screen.h"
#include "ui/catalog/product_template_form_screen.h"
#include "ui/catalog/product_template_list_screen.h"
#include "ui/shell/menu_screens.h"

namespace CatalogScreens {

void registerScreens()
{
    MenuScreens::registerScreen(QStringLiteral("AttributesScreen"), [] { return new AttributesScreen; });
    MenuScreens::registerScreen(QStringLiteral("CategoryScreen"), [] { return new CategoryScreen; });
    MenuScreens::registerScreen(QStringLiteral("ProductTemplateFormScreen"),
                                [] { return new ProductTemplateFormScreen; });
    MenuScreens::registerScreen(QStringLiteral("ProductTemplateListScreen"),
                                [] { return new ProductTemplateListScreen; });
}

}  // namespace CatalogScreens
