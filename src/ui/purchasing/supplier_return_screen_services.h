#pragma once

#include "ui/shell/frame_services.h"

class AccountingService;
class CurrencyFormat;
class PartnerStore;
class PurchaseOrderService;
class SupplierReturnService;

// What the supplier return screens (list and form) use; the list hands it on
// to the form it opens.
struct SupplierReturnScreenServices {
    SupplierReturnService& returns;
    PurchaseOrderService& bills;    // the supplier's received bills, and a bill's lines
    PartnerStore& partners;         // the suppliers
    AccountingService& accounting;  // the cash and bank journals a refund is paid into
    const CurrencyFormat& currency;
    FrameServices frame;
};
