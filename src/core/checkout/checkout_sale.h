#pragma once

#include "core/checkout/pos_order.h"
#include "core/common/json.h"
#include "core/common/money.h"
#include "core/partners/partner.h"
#include "core/partners/partner_address.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// What the till hands to checkout for one sale, and the values its receipt
// is printed with.
//
// Cart items are maps with the keys name, quantity, price, discount,
// discount_type ("percent" or "amount"), subtotal (the line's total with
// tax), categ_id (none without a category) and variant_info.
struct CheckoutSale {
    // The amount due, any delivery fee included.
    double total = 0;
    std::optional<Partner> customer;
    std::optional<PartnerAddress> deliveryAddress;
    QString orderName = QStringLiteral("N/A");
    std::vector<Json> cartItems;
    std::optional<QString> userName;
    // The order being paid; the payment is saved into it.
    std::optional<PosOrder> currentOrder;
    double deliveryFee = 0;

    // The cart item of each order line, in order.
    static std::vector<Json> cartItemsOf(const std::vector<PosOrderLine>& lines);

    // The order's tax, 0 without an order.
    double tax() const;
    // The items' subtotals (0 where missing) less the tax, rounded to the scale.
    double subtotalBeforeTax(MoneyScale scale = MoneyScale::branch()) const;
    // The customer's report language; without a customer the interface's
    // language (uiLanguage), "en" when that is empty.
    QString languageCode(const QString& uiLanguage) const;
    // Only with a customer: the delivery address in full, else the
    // customer's own address, else its default address in full.
    std::optional<QString> customerAddressText() const;
    // The order's date, else now.
    QDateTime orderDate(const QDateTime& now) const;
};
