#pragma once

class CashCategoryService;
class CashMovementService;
class CashierSession;
class LocalPrinterService;
class PrintQueue;
class SignedInUser;
class VaxelPOSScreen;

// What the shift's cash work adds to every selling screen: the header's
// Close (the close of the shift), the actions menu (refunds into the current
// order and the drawer's cash actions), the screen's key handler with the
// scanner, and the scale barcodes of the search field.
namespace TillCashSetup {

// What the cash work uses beyond the selling screen's own services.
struct Services {
    CashMovementService& movements;
    CashCategoryService& categories;
    LocalPrinterService& printer;
    PrintQueue& printQueue;
    CashierSession& cashier;
    SignedInUser& signedIn;
};

// Puts it onto one screen.
void install(VaxelPOSScreen& screen, Services services);

}  // namespace TillCashSetup
