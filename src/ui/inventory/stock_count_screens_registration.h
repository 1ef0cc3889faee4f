#pragma once

// Registers the stock count screens over the shared services: with the menu
// tree "StockAdjustmentScreen" (every good; the home dashboard's Make
// Adjustment opens the same) and "StockAdjustmentReportsScreen"; with the
// product screens ProductScreens::kStockAdjustment, the count of one
// template or one variant (the product form's Update Quantity, the variant
// edit screen). The application calls it once at start.
void registerStockCountScreens();
