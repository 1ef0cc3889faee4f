#pragma once

class ImageStorageService;
class ProductMoveService;
class SimpleDatabaseService;

// Makes the unit screens reachable from the menu tree: "UomScreen" (the
// units of measure), "UomCategoryScreen" (their categories) and
// "UomInitializationScreen" (the set-up of the categories). Called once by
// the application before the first window is shown; the services outlive
// every window.
void registerUomScreens(SimpleDatabaseService& store, ImageStorageService& images, ProductMoveService& moves);
