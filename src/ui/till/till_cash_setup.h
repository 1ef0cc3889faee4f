#pragma once

#include "ui/shifts/cash_movement_dialog.h"

#include <optional>

class VaxelPOSScreen;

// What the shift's cash work adds to every selling screen: the header's
// Close (the close of the shift), the actions menu (refunds into the current
// order and the drawer's cash actions), the screen's key handler with the
// scanner, and the scale barcodes of the search field.
namespace TillCashSetup {

// Adds the setup to every selling screen made from now on.
void registerSetup();
// Puts it onto one screen: its cash dialogs over the given services, else
// over the shared ones.
void install(VaxelPOSScreen& screen, std::optional<CashMovementDialog::Services> cash = std::nullopt);

}  // namespace TillCashSetup
