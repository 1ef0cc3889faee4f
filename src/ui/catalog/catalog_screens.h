#pragma once

// Registers the catalogue's screens with the menu tree: "AttributesScreen", "CategoryScreen",
// and "ProductTemplateFormScreen" (a new template) for the screens that
// offer to create a product. src/app calls it once.
namespace CatalogScreens {

void registerScreens();

}  // namespace CatalogScreens
