/*
 * Works out how much of a sold line can still be taken back and builds the negative line that does
 * so. The refunded maps are keyed by sold line id, and remaining and isRefundable both rest on
 * alreadyRefunded. refundLine writes the sold order's name into the note behind kNotePrefix, and
 * refundedOrderNames reads it back from there, so the two must keep the same format.
 */
#include "core/checkout/refund_lines.h"

#include <algorithm>
#include <cmath>

double RefundLines::alreadyRefunded(const PosOrderLine& sold, const std::map<long long, double>& refunded)
{
    // Without an id no refund can be looked up, so the whole sold quantity remains.
    if (!sold.id) return 0;
    const auto it = refunded.find(*sold.id);
    return it == refunded.end() ? 0 : it->second;
}

double RefundLines::remaining(const PosOrderLine& sold, const std::map<long long, double>& refunded)
{
    return sold.qty - alreadyRefunded(sold, refunded);
}

bool RefundLines::isMoreThanRemains(double quantity, double remaining)
{
    constexpr double kMillionths = 1e6;
    // With 0.3 sold and 0.1 refunded, the remainder is a hair below 0.2; the difference times a
    // million rounds to 0, so 0.2 passes. Asking for 0.201 gives about 1000 and is refused.
    return std::round((quantity - remaining) * kMillionths) > 0;
}

bool RefundLines::isRefundable(const PosOrderLine& sold, const std::map<long long, double>& refunded)
{
    return remaining(sold, refunded) > kRefundableAbove;
}

PosOrderLine RefundLines::refundLine(const PosOrder& order, const PosOrderLine& sold, double quantity,
                                     const QDateTime& now)
{
    // The guard keeps a sold quantity of 0 from putting infinity or NaN into the amounts. Taking
    // back 1 of 4 sold for 10 gives a ratio of 0.25 and a subtotal of -2.5.
    const double ratio = sold.qty == 0 ? 0 : quantity / sold.qty;
    PosOrderLine line;
    line.id.reset();
    line.orderId.reset();
    line.productId = sold.productId;
    line.variantId = sold.variantId;
    line.productName = sold.productName;
    line.qty = -quantity;
    line.priceUnit = sold.priceUnit;
    line.priceSubtotal = -sold.priceSubtotal * ratio;
    line.priceSubtotalIncl = -sold.priceSubtotalIncl * ratio;
    line.discount = sold.discount;
    line.discountType = sold.discountType;
    line.taxRate = sold.taxRate;
    line.taxIncluded = sold.taxIncluded;
    line.note = QString::fromLatin1(kNotePrefix) + order.name;
    line.categId = sold.categId;
    line.variantInfo = sold.variantInfo;
    line.minPrice.reset();
    line.uomId = sold.uomId;
    line.uomName = sold.uomName;
    line.refundedOrderLineId = sold.id;
    line.createdAt = now;
    return line;
}

std::vector<QString> RefundLines::refundedOrderNames(const std::vector<PosOrderLine>& lines)
{
    const QLatin1String prefix(kNotePrefix);
    std::vector<QString> names;
    for (const PosOrderLine& line : lines) {
        // The link to a sold line is required too, so an ordinary line whose note merely begins
        // like a refund's is passed over.
        if (!line.refundedOrderLineId || !line.note || !line.note->startsWith(prefix)) continue;
        const QString name = line.note->mid(prefix.size()).trimmed();
        if (!name.isEmpty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return names;
}

QString RefundLines::quantityText(double quantity)
{
    // The fixed three decimals guarantee a point, so stripping zeros stops there: 10 goes from
    // "10.000" to "10." to "10".
    QString text = QString::number(quantity, 'f', 3);
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
    // A tiny negative such as -0.0001 prints as "-0.000" and would be left as "-0".
    if (text == QLatin1String("-0")) text = QStringLiteral("0");
    return text;
}

QString RefundLines::tooMuchMessage(double remaining)
{
    return QStringLiteral("Cannot refund more than remaining quantity (") + QString::number(remaining, 'f', 3) +
           QStringLiteral(")");
}
