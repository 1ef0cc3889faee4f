#pragma once

#include "ui/purchasing/purchase_order_form_screen.h"

// Registers the purchasing screens: the vendor bill form that the product
// and variant forms and the inventory dashboard open for a replenishment
// (ProductScreens::kVendorBill), with the prepared draft bill or, without
// one, its line.
void registerPurchasingScreens(PurchaseOrderFormScreen::Services services);
