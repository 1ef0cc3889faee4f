#pragma once

#include "core/checkout/pos_order_line.h"
#include "core/checkout/pos_payment_line.h"
#include "core/common/json.h"
#include "core/common/money.h"
#include "core/common/time.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// A sale, a refund or an order for delivery made at the till: the header with
// its customer, amounts, state and delivery details, its lines and its tenders.
// Stored as one JSON object per order in the table pos_orders, lines and
// tenders embedded; the same object is the payload of the order-created event.
//
// States: "draft", "for_delivery", "paid", "done" (counted like "paid") and
// "cancelled". A refund is an order of its own with negative quantities, a
// negative total and negative tenders.
struct PosOrder {
    std::optional<long long> id;
    std::optional<QString> externalId;
    // The daily order number (PosOrderService::generateDailyOrderNumber).
    QString name;
    // The shift the order belongs to.
    long long sessionId = 0;
    // The sale date, used for numbering and date filters.
    QDateTime dateOrder;
    std::optional<long long> partnerId;
    std::optional<QString> partnerName;
    // The lines' total with tax, without the delivery fee; negative for a refund.
    double amountTotal = 0;
    double amountTax = 0;
    double amountPaid = 0;
    double amountReturn = 0;
    QString state = QStringLiteral("draft");
    std::vector<PosOrderLine> lines;
    std::vector<PosPaymentLine> payments;
    std::optional<QString> note;
    // The digits of the name, set when the order is stored.
    std::optional<QString> barcode;
    bool forDelivery = false;
    std::optional<long long> deliveryManId;
    std::optional<QString> deliveryManName;
    std::optional<QString> deliveryAddress;
    // Charged on top of amountTotal.
    double deliveryFee = 0;
    // Of a delivery order paid with less than was due: what the delivery man
    // brought too little, his to owe (DeliveryCollection::paidOrder).
    double deliveryShortfall = 0;
    std::optional<long long> odooId;
    bool synced = false;
    std::optional<QString> branchId;
    std::optional<QString> terminalId;
    QDateTime createdAt = Clock::now();
    QDateTime updatedAt = Clock::now();

    // Keys the record does not hold are ignored. Throws FormatError without
    // "name", "session_id" or a parsable "date_order", for a line without
    // "product_id" or "product_name", a tender without "payment_method", or a
    // value of the wrong kind. "for_delivery" is true only when it holds the
    // number 1; a missing "state" reads as "draft".
    static PosOrder fromJson(const Json& json);
    // The 27 keys, every one present: dates as ISO text, "for_delivery" as 1
    // or 0, "synced" as a boolean; and "delivery_shortfall" when above 0.
    Json toJson() const;

    // The plain sum of the lines' priceSubtotalIncl, not rounded.
    double subtotal() const;
    double totalWithDelivery() const { return subtotal() + deliveryFee; }
    // The same as an amount of the scale: each line's priceSubtotalIncl read
    // once at it, the sum exact.
    Money subtotalAt(MoneyScale scale) const;
};
