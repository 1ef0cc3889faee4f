#pragma once

#include "core/checkout/pos_order.h"
#include "core/delivery/delivery_man.h"
#include "core/payments/payment_method.h"
#include "ui/delivery/delivery_orders_screen.h"

#include <QColor>
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class DeliveryBoardWork;

// The dialogs the delivery board opens for its order actions, one at a
// time: the delivery man chooser (with adding a delivery man on the way),
// the delivery receipt after an assignment, the edit, the cancel with its
// reason, the three steps of a collection, and the day picker. Each action
// runs through the board's work; finished follows its end, saved, refused
// or failed.
class DeliveryOrderDialogs : public QObject {
    Q_OBJECT
public:
    static constexpr int kReceiptDelayMs = 500;

    DeliveryOrderDialogs(DeliveryOrdersScreen& screen, DeliveryOrdersScreen::Services services,
                         DeliveryBoardWork& work);

    void assign(const PosOrder& order);
    // Gives the selected orders to one delivery man.
    void assignSelected();
    void edit(const PosOrder& order);
    void cancel(const PosOrder& order);
    void collect(const PosOrder& order);
    void pickDay();

    // The dialog open now, if any.
    QDialog* openDialog() const { return dialog_; }
    // The wait between an assignment and its receipt (half a second).
    void setReceiptDelay(int ms) { receiptDelayMs_ = ms; }

Q_SIGNALS:
    void finished();

private:
    bool mayOpen() const;
    void show(QDialog* dialog);
    void say(const QString& text, const QColor& color, int ms = 4000);
    // Lets the user add a delivery man: the cloud's dialog on an enrolled
    // till, which gives him straight to onCreated; else the form, whose
    // save reloads the board and then runs onChanged.
    void addServiceManThen(std::function<void(const DeliveryMan&)> onCreated, std::function<void()> onChanged);
    // Reads everything again, then runs then.
    void loadDataThen(std::function<void()> then);
    void applyAssignment(const PosOrder& order, const DeliveryMan& man);
    void applySelectedAssignment(const DeliveryMan& man);
    void openReceipt(const PosOrder& order, const DeliveryMan& man);
    void askAmount(const PosOrder& order, const PaymentMethod& method);
    void askPaymentConfirmation(const PosOrder& order, const PaymentMethod& method, double collected);

    DeliveryOrdersScreen& screen_;
    DeliveryOrdersScreen::Services services_;
    DeliveryBoardWork& work_;
    int receiptDelayMs_ = kReceiptDelayMs;
    QPointer<QDialog> dialog_;
};
