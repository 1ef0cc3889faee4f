#pragma once

#include "core/checkout/checkout_payment.h"
#include "core/checkout/checkout_sale.h"
#include "core/printing/network_printer.h"

#include <QString>
#include <QWidget>
#include <optional>

class CurrencyFormat;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The sale on screen after its payment, from what the checkout was given
// and how it was paid (not from the stored order): the business, the order,
// the customer, the items, the totals and the tender, with the buttons
// "Print Receipt", "Print Kitchen" (only when network printers exist) and
// "New Order".
class PaymentReceiptView : public QWidget {
    Q_OBJECT
public:
    PaymentReceiptView(const CheckoutSale& sale, const CheckoutPayment& payment,
                       const std::optional<NetworkPrinter>& printer, bool hasNetworkPrinters,
                       const CurrencyFormat& currency, QWidget* parent = nullptr);

    // The business block: the logo when it is a picture file that can be
    // shown, else the name.
    void setBusiness(const QString& name, const std::optional<QString>& logoPath);

    QPushButton* printReceiptButton() const { return printReceipt_; }
    QPushButton* printKitchenButton() const { return printKitchen_; }
    QPushButton* newOrderButton() const { return newOrder_; }
    QPushButton* closeButton() const { return close_; }

    // The note under an item's name: "10% OFF", or "-" + symbol + " 5.00".
    static QString discountNote(double discount, const QString& type, const QString& currencyText);

Q_SIGNALS:
    // The close button or "New Order".
    void closeRequested();
    void printReceiptRequested();
    void printKitchenRequested();

private:
    QWidget* buildBody(const CheckoutSale& sale, const CheckoutPayment& payment);
    // A label and its value on one row of the receipt; gives the value's label.
    QLabel* addReceiptRow(QVBoxLayout* column, const QString& label, const QString& value, int size = 14,
                          bool bold = false);
    void addCustomer(QVBoxLayout* column, const CheckoutSale& sale);
    void addTender(QVBoxLayout* column, const CheckoutPayment& payment);
    QWidget* itemRow(const Json& item, QWidget* parent);

    const CurrencyFormat& currency_;
    QLabel* business_;
    QPushButton* printReceipt_;
    QPushButton* printKitchen_;
    QPushButton* newOrder_;
    QPushButton* close_;
};
