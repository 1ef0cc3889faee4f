#pragma once

#include "ui/purchasing/purchasing_screen_services.h"
#include "ui/purchasing/supplier_return_screen_services.h"

#include <optional>

// Registers the purchasing screens: the vendor bill list with the menu tree
// ("PurchaseOrdersScreen", whose details and form it opens), and the bill
// form that the product and variant forms and the inventory dashboard open
// for a replenishment (ProductScreens::kVendorBill), with the prepared draft
// bill or, without one, its line. Without a share of its own, the details
// offer the made PDF in the share dialog. With `returns`, the supplier return
// list too ("SupplierReturnsScreen", whose form it opens).
void registerPurchasingScreens(PurchasingScreenServices services,
                               std::optional<SupplierReturnScreenServices> returns = std::nullopt);
