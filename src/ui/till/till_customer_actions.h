#pragma once

class CloudOperations;
class VaxelPOSScreen;

// The customer and the delivery of the selling screen's current order: the
// tool row's "Customer" opens the customer picker, whose answer is stored on
// the current order (TillCustomer); the chip's close mark clears it; the
// delivery switch and the fee field store the flag and the fee. Installed on
// every selling screen through VaxelPOSScreen::addSetup.
class TillCustomerActions {
public:
    TillCustomerActions() = delete;

    // Puts the actions into the screen's hooks; a customer added in the
    // picker is reported through cloud.
    static void install(VaxelPOSScreen& screen, CloudOperations& cloud);
};
