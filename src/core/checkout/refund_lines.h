#pragma once

#include "core/checkout/pos_order.h"
#include "core/checkout/pos_order_line.h"

#include <QDateTime>
#include <QString>
#include <map>
#include <vector>

// The arithmetic of taking goods back from an earlier sale: what remains to
// refund of a sold line, and the refund line (negative quantity and amounts,
// naming the sold line) for a quantity of it. Stateless; any thread.
class RefundLines {
public:
    RefundLines() = delete;

    // A line counts as refundable while more than this remains of it.
    static constexpr double kRefundableAbove = 0.001;
    // A refund line's note: this and the sold order's name.
    static constexpr const char* kNotePrefix = "Refund from ";

    // The sold quantity less what other completed orders refunded of it.
    static double remaining(const PosOrderLine& sold, const std::map<long long, double>& refunded);
    static bool isRefundable(const PosOrderLine& sold, const std::map<long long, double>& refunded);
    static double alreadyRefunded(const PosOrderLine& sold, const std::map<long long, double>& refunded);
    // Whether a quantity is more than what remains, both counted to a
    // millionth, so that the remainders of taking reals away do not tip it:
    // 0.2 is not more than what remains of 0.3 once 0.1 was refunded.
    static bool isMoreThanRemains(double quantity, double remaining);

    // The refund line for quantity of the sold line of order: no id, the
    // sold line's goods, price, discount, tax and unit, qty -quantity, both
    // amounts the sold line's times -quantity / sold quantity (not rounded),
    // the note "Refund from " and the order's name, the sold line's id as
    // refundedOrderLineId, created now.
    static PosOrderLine refundLine(const PosOrder& order, const PosOrderLine& sold, double quantity,
                                   const QDateTime& now);

    // The names of the sold orders that refund lines take goods back from,
    // read from their notes, each once, in the order of the lines.
    static std::vector<QString> refundedOrderNames(const std::vector<PosOrderLine>& lines);

    // Three decimals with the trailing zeros (and a bare point) dropped: 2.5, 3, 0.
    static QString quantityText(double quantity);
    // The message of a quantity above what remains.
    static QString tooMuchMessage(double remaining);
};
