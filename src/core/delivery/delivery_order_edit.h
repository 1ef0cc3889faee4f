#pragma once

#include "core/checkout/pos_order.h"
#include "core/checkout/pos_order_line.h"

#include <QString>
#include <optional>
#include <vector>

// What editing and cancelling a delivery order change on it: the address
// and the lines' quantities with their amounts and the order's totals, or
// the cancelled state and the reason added to the note. Stateless; any thread.
class DeliveryOrderEdit {
public:
    DeliveryOrderEdit() = delete;

    // Every comma becomes a point and surrounding blanks go; then the text is
    // read as a decimal number. None for a text that is not one.
    static std::optional<double> parseQty(const QString& text);

    // The line with the quantity typed (the stored one when the text is not
    // a number above zero) and its amounts worked out again, its discount
    // taken only up to the gross amount (amount) or 100 (percent) while the
    // stored discount stays as it was.
    static PosOrderLine editedLine(const PosOrderLine& line, const QString& qtyText);

    // The order with the address typed (trimmed; the stored one when that is
    // empty), the edited lines (a text per line, in line order; a line
    // without one keeps its quantity) and amountTax and amountTotal of those
    // lines. Nothing else changes.
    static PosOrder editedOrder(const PosOrder& order, const QString& addressText,
                                const std::vector<QString>& qtyTexts);

    // The note after a cancellation with this reason (trimmed; empty is
    // none): the stored note when there is no reason, the reason alone when
    // the stored note is missing or blank, else the note, a line break and
    // the reason.
    static std::optional<QString> cancelNote(const std::optional<QString>& note, const QString& reason);
};
