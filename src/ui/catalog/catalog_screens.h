#pragma once

#include "ui/catalog/product_template_form_screen.h"

// Registers the catalogue's screens with the menu tree: "AttributesScreen",
// "CategoryScreen", "ProductTemplateListScreen", "ProductVariantListScreen",
// and "ProductTemplateFormScreen" (a new template) for the screens that offer
// to create a product; and the variant list and a variant's edit screen with
// the product screens, for the template form, the variant list and the stock
// count. src/app calls it once.
namespace CatalogScreens {

void registerScreens();

// The program's services of the catalogue's screens, from the root's graph.
ProductTemplateFormScreen::Services formServices();

}  // namespace CatalogScreens
