#pragma once

#include "core/checkout/pos_order_service.h"
#include "ui/shell/frame_services.h"
#include "ui/shifts/close_refusal_dialog.h"

// The refusal of a close that an order of the shift stops: the order cannot
// be read, so the shift's figures cannot be worked out. It names the order,
// and offers the data recovery page (to a user who may open it) where the
// orders are put back from an earlier copy; anyone else is told to ask a
// manager. The order's own reason follows in small print, as it was read.
class UnreadableOrderDialog : public CloseRefusalDialog {
    Q_OBJECT
public:
    UnreadableOrderDialog(const PosOrderService::UnreadableOrder& order, FrameServices frame, QWidget* parent);

    QLabel* instruction() const { return instruction_; }
    // Null for a user who may not open the data recovery page.
    QPushButton* recoveryButton() const { return recovery_; }

Q_SIGNALS:
    // The data recovery page was pushed (the dialog has closed).
    void recoveryOpened(QWidget* page);

private:
    void openRecovery();

    FrameServices frame_;
    QLabel* instruction_;
    QPushButton* recovery_ = nullptr;
};
