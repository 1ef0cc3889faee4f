#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The refusal of a close while delivery orders of the shift are still in
// progress: "Cannot Close Session", how many there are and what to do, with
// "Cancel" and, when the delivery board is part of this build, "View
// Orders", which closes the dialog and opens the board of the shift on the
// page stack of the dialog's parent.
class PendingDeliveryDialog : public QDialog {
    Q_OBJECT
public:
    PendingDeliveryDialog(int pending, long long shiftId, QWidget* parent);

    QLabel* message() const { return message_; }
    QPushButton* cancelButton() const { return cancel_; }
    // Null without the delivery board.
    QPushButton* viewOrdersButton() const { return viewOrders_; }

private:
    void viewOrders();

    long long shiftId_;
    QLabel* message_;
    QPushButton* cancel_;
    QPushButton* viewOrders_ = nullptr;
};
