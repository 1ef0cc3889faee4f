#pragma once

#include "core/common/json.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// What a sale receipt shows: the business, the sale with its items and
// totals, and whether it is a delivery receipt. Amounts are in the shop's
// currency.
struct SaleReceipt {
    // The business; printReceiptDirect takes these from the settings.
    QString businessName;
    QString businessAddress;
    QString businessPhone;
    std::optional<QString> companyLogo;  // the path of a picture file
    QString receiptFooter;
    QString currencySymbol;  // before every amount of the totals

    // The sale. An optional text that is given prints its row even when
    // empty (the phone and the address only when not empty).
    std::optional<QString> cashierName;
    std::optional<QString> customerName;
    std::optional<QString> customerPhone;
    std::optional<QString> customerAddress;
    QString orderNumber;
    std::optional<QString> paymentLabel;
    // One tender of the sale: its method's name and amount.
    struct Tender {
        QString method;
        double amount = 0;
    };
    // The tenders of a split payment: two or more print one row each in
    // place of the payment label's row.
    std::vector<Tender> tenders;
    // The names of the sales whose goods a refund takes back; a receipt
    // whose total is below 0 is a refund receipt.
    std::vector<QString> refundedOrders;
    // Item maps: name, quantity, price, subtotal (the line's total with tax),
    // discount and discount_type ("percent", else a fixed amount); other keys
    // are ignored.
    std::vector<Json> items;
    double subtotal = 0;  // without tax
    // The tax as the sale holds it, 0 for a tax-free sale; none: worked out
    // from the tax settings.
    std::optional<double> taxAmount;
    double total = 0;
    double amountPaid = 0;
    double change = 0;
    double deliveryFee = 0;
    QString language = QStringLiteral("en");  // "ar": the Arabic receipt
    std::optional<QDateTime> orderDate;       // none: now

    bool isDeliveryReceipt = false;
    std::optional<QString> deliveryAgentName;
    // What the delivery man is to collect, on a delivery receipt printed
    // before the money is in; a row of its own.
    std::optional<double> amountToCollect;
};
