#pragma once

#include "ui/manufacturing/manufacturing_screen_services.h"
#include "ui/manufacturing/recipe_screen_services.h"

// Makes the recipe screens reachable: the menu tree's "RecipeListScreen"
// (every active recipe), the product forms' recipes action (the recipes of
// one product or one variant, under a banner with its name), and the
// product forms' question whether a product or variant has a recipe (their
// cost note); and the menu tree's "ManufacturingOrdersScreen" (the
// manufacturing orders). Called once by the application before the first window is
// shown; the services outlive every window.
void registerManufacturingScreens(RecipeScreenServices services, ManufacturingScreenServices orders);
