/*
 * Works out changed values from an order, a line or a note and returns them, leaving the arguments
 * untouched and saving nothing. editedOrder sends each line through editedLine, which reads the
 * typed text with parseQty, and then takes the totals from the new lines.
 */
#include "core/delivery/delivery_order_edit.h"

#include "core/checkout/line_tax.h"
#include "core/checkout/pos_order_service.h"

#include <algorithm>
#include <cmath>

std::optional<double> DeliveryOrderEdit::parseQty(const QString& text)
{
    QString number = text;
    // "2,5" is read as 2.5, but "1,234.5" becomes "1.234.5" and gives none.
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    number = number.trimmed();
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

PosOrderLine DeliveryOrderEdit::editedLine(const PosOrderLine& line, const QString& qtyText)
{
    const auto typed = parseQty(qtyText);
    const double qty = typed && *typed > 0 ? *typed : line.qty;
    // For 2 pieces at 10 the limit is 20, so a stored discount of 25 counts as 20. fabs keeps the
    // limit from going below zero, as std::clamp needs a lower bound no greater than the upper.
    const double limit = line.discountType == QLatin1String("amount") ? std::fabs(qty * line.priceUnit) : 100.0;
    const double discount = std::clamp(line.discount, 0.0, limit);
    const LineAmounts amounts =
        LineTax::forLine(line.taxIncluded, line.priceUnit, qty, line.taxRate, discount, line.discountType);
    PosOrderLine edited = line;
    edited.qty = qty;
    edited.priceSubtotal = amounts.excl;
    edited.priceSubtotalIncl = amounts.incl;
    return edited;
}

PosOrder DeliveryOrderEdit::editedOrder(const PosOrder& order, const QString& addressText,
                                        const std::vector<QString>& qtyTexts)
{
    PosOrder edited = order;
    for (std::size_t i = 0; i < edited.lines.size(); ++i) {
        const PosOrderLine& line = order.lines[i];
        edited.lines[i] = editedLine(line, i < qtyTexts.size() ? qtyTexts[i] : QString());
    }
    // Must follow the loop, as the totals come from the recalculated line amounts.
    const OrderTotals totals = PosOrderService::calculateOrderTotals(edited.lines);
    edited.amountTax = totals.tax;
    edited.amountTotal = totals.total;
    const QString address = addressText.trimmed();
    if (!address.isEmpty()) edited.deliveryAddress = address;
    return edited;
}

std::optional<QString> DeliveryOrderEdit::cancelNote(const std::optional<QString>& note, const QString& reason)
{
    const QString given = reason.trimmed();
    if (given.isEmpty()) return note;
    if (!note || note->trimmed().isEmpty()) return given;
    return *note + QLatin1Char('\n') + given;
}
