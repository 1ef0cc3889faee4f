#pragma once

#include "core/checkout/checkout_sale.h"
#include "core/checkout/sold_stock.h"
#include "ui/checkout/payment_dialog.h"

#include <QObject>
#include <QPointer>

class SaleStockUpdates;
class VaxelPOSScreen;
class VaxelPOSScreenState;

// The pay button and F2 of the till: the current draft leaves the till.
// An order flagged for delivery is saved as "for_delivery" with its address
// and fee and its tab goes; any other order goes to the payment dialog. After
// a completed sale the paid tab goes, a new draft is started, the sold
// quantities are lowered in the catalogue at once, and the lowered figures
// are written and the on-hand quantities of what the sale moved recomputed
// from their stock moves in the background, one job at a time
// (SaleStockUpdates); the catalogue then takes those products' and variants'
// figures, and is not read again.
//
// It lives as long as its screen (a child of it). Threads: the UI thread.
class CheckoutHandOff : public QObject {
    Q_OBJECT
public:
    // Puts a hand-off over the services given into the screen's pay hook.
    static CheckoutHandOff* attach(VaxelPOSScreen& screen, PaymentDialog::Services dialogServices,
                                   SaleStockUpdates& stock);

    CheckoutHandOff(VaxelPOSScreen& screen, PaymentDialog::Services dialogServices, SaleStockUpdates& stock);

    void showPaymentDialog();

    // The sale the payment dialog is given for the current cart: the lines'
    // total with tax (no delivery fee), their cart items, the customer and
    // address, the order's name, the shift's cashier and the order itself.
    static CheckoutSale saleOf(const VaxelPOSScreenState& state);
    // The quantities sold per product of the lines the catalogue lists by
    // product id: lines of a variant (those that name one, and older ones
    // that carry the variant's id and its text) are left to the recompute
    // after the sale.
    static std::map<long long, double> soldQuantities(const std::vector<PosOrderLine>& lines);

    // The payment dialog while it is open; null otherwise.
    PaymentDialog* paymentDialog() const { return dialog_; }

Q_SIGNALS:
    // A hand-off has ended: paid or sent for delivery (true), or left as it was.
    void handOffEnded(bool orderLeft);

private:
    void handOverForDelivery();
    void paid(const PosOrder& order);
    // Lowers the sold products in the catalogue at once; gives their new figures.
    SoldStock::Lowered applySoldQuantitiesLocally(const std::map<long long, double>& sold);
    void resetView();
    bool shown() const;

    VaxelPOSScreen& screen_;
    VaxelPOSScreenState& state_;
    PaymentDialog::Services services_;
    SaleStockUpdates& stock_;
    QPointer<PaymentDialog> dialog_;
};
