/*
 * Turns order lines into cart items and derives the values a receipt needs from the sale's fields.
 * Most methods are a chain of fallbacks over optional parts: order, customer, delivery address.
 * Nothing is cached, so a changed field shows in the next call.
 */
#include "core/checkout/checkout_sale.h"

std::vector<Json> CheckoutSale::cartItemsOf(const std::vector<PosOrderLine>& lines)
{
    std::vector<Json> items;
    items.reserve(lines.size());
    for (const auto& line : lines) {
        items.push_back(Json{{"name", line.productName},
                             {"quantity", line.qty},
                             {"price", line.priceUnit},
                             {"discount", line.discount},
                             {"discount_type", line.discountType},
                             {"subtotal", line.priceSubtotalIncl},
                             {"categ_id", line.categId ? Json(*line.categId) : Json(nullptr)},
                             {"variant_info", line.variantInfo ? Json(*line.variantInfo) : Json(nullptr)}});
    }
    return items;
}

double CheckoutSale::tax() const { return currentOrder ? currentOrder->amountTax : 0.0; }

double CheckoutSale::subtotalBeforeTax(MoneyScale scale) const
{
    double sum = 0;
    for (const Json& item : cartItems) {
        const auto subtotal = item.find("subtotal");
        if (subtotal != item.end() && subtotal->is_number()) sum += subtotal->get<double>();
    }
    // Rounded once, after the sum: subtotals 11.90 and 5.95 with tax 2.85 give 15.00.
    return Money::round(sum - tax(), scale);
}

QString CheckoutSale::languageCode(const QString& uiLanguage) const
{
    if (customer) return customer->reportLanguage;
    return uiLanguage.isEmpty() ? QStringLiteral("en") : uiLanguage;
}

std::optional<QString> CheckoutSale::customerAddressText() const
{
    // No customer gives nullopt, while a customer without a usable address gives an empty string.
    if (!customer) return std::nullopt;
    if (deliveryAddress) {
        const QString full = deliveryAddress->fullAddress();
        // A delivery address that formats to nothing falls through to the customer's own.
        if (!full.isEmpty()) return full;
    }
    const QString own = customer->address.value_or(QString());
    if (!own.isEmpty()) return own;
    if (const auto address = customer->defaultAddress()) return address->fullAddress();
    return QString();
}

QDateTime CheckoutSale::orderDate(const QDateTime& now) const
{
    // An order whose date is unset or invalid also falls back to now.
    return currentOrder && currentOrder->dateOrder.isValid() ? currentOrder->dateOrder : now;
}
