#pragma once

#include "core/checkout/stock_override.h"
#include "core/common/json.h"
#include "core/common/time.h"

#include <QDateTime>
#include <QString>
#include <optional>

// One line of a point-of-sale order: the goods, their unit price, the line
// amounts without and with tax (as LineTax::forLine makes them) and, on a
// refund line, the id of the sold line it returns. Quantities are in the
// line's unit and negative on refund lines.
//
// A line sold from a variant names its template in productId and the
// variant in variantId. Lines stored before that kept the variant's own id in
// productId and have no variantId: each reader reads them as it always did.
struct PosOrderLine {
    std::optional<long long> id;
    std::optional<long long> orderId;
    long long productId = 0;
    std::optional<long long> variantId;
    QString productName;
    double qty = 1;
    double priceUnit = 0;
    double priceSubtotal = 0;
    double priceSubtotalIncl = 0;
    // A percentage when discountType is "percent", a money amount when "amount".
    double discount = 0;
    QString discountType = QStringLiteral("percent");
    double taxRate = 0;
    bool taxIncluded = false;
    std::optional<QString> note;
    std::optional<long long> categId;
    std::optional<QString> variantInfo;
    // The lowest unit price the line may be sold at.
    std::optional<double> minPrice;
    std::optional<long long> uomId;
    std::optional<QString> uomName;
    std::optional<long long> refundedOrderLineId;
    QDateTime createdAt = Clock::now();
    // A manager's consent to sell goods that branch stock marked as sold out.
    std::optional<StockOverride> stockOverride;

    // A missing "qty" reads as 1; "tax_included" is true only when it holds
    // the boolean true; the override is read when "stock_override_by" holds
    // text. Throws FormatError without "product_id" or
    // "product_name", or for a value of the wrong kind.
    static PosOrderLine fromJson(const Json& json);
    // The 20 keys, every one present; then "variant_id" only on a line sold
    // from a variant; then, only on a line sold under a stock override,
    // "stock_override_by", "stock_override_qty" and "stock_override_at" (UTC).
    Json toJson() const;

    // Whether two lines sell the same goods: the same product and variant.
    bool sameGoods(const PosOrderLine& other) const
    {
        return productId == other.productId && variantId == other.variantId;
    }
};
