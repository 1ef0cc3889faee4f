#pragma once

#include "ui/shifts/close_refusal_dialog.h"

// The refusal of a close while delivery orders of the shift are still in
// progress: "Cannot Close Session", how many there are and what to do, with
// "Cancel" and, when the delivery board is part of this build, "View
// Orders", which closes the dialog and opens the board of the shift on the
// page stack of the dialog's parent.
class PendingDeliveryDialog : public CloseRefusalDialog {
    Q_OBJECT
public:
    PendingDeliveryDialog(int pending, long long shiftId, QWidget* parent);

    // Null without the delivery board.
    QPushButton* viewOrdersButton() const { return viewOrders_; }

private:
    void viewOrders();

    long long shiftId_;
    QPushButton* viewOrders_ = nullptr;
};
