#pragma once

#include "ui/purchasing/purchasing_screen_services.h"

// Registers the purchasing screens: the vendor bill list with the menu tree
// ("PurchaseOrdersScreen", whose details and form it opens), and the bill
// form that the product and variant forms and the inventory dashboard open
// for a replenishment (ProductScreens::kVendorBill), with the prepared draft
// bill or, without one, its line. Without a share of its own, the details
// offer the made PDF in the share dialog.
void registerPurchasingScreens(PurchasingScreenServices services);
