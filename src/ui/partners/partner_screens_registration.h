#pragma once

#include "ui/partners/partner_screen_services.h"

// Registers the partner screens the menu opens: "CustomersScreen",
// "SuppliersScreen", "CustomerStatementScreen" and "SupplierStatementScreen";
// and "CustomerFormScreen", a new customer, for the screens that offer to add one.
void registerPartnerScreens(PartnerScreenServices services);
