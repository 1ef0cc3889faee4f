#pragma once

#include "ui/partners/partner_screen_services.h"

// Registers the partner screens the menu opens: "CustomersScreen",
// "SuppliersScreen", "CustomerStatementScreen" and "SupplierStatementScreen".
void registerPartnerScreens(PartnerScreenServices services);
