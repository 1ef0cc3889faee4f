/*
 * Throws PosError when an order gives back more of a sold line than remains of it. The two public
 * overloads differ in where they read, the database service or the tables of a store unit, and
 * wrap those reads as the functions of a Rows value. The shared overload then adds up the order's
 * returns per sold line, finds each sold line through the order named in the note, subtracts what
 * other completed orders returned and compares.
 */
#include "core/checkout/refund_remainder_check.h"

#include "core/checkout/pos_order_service.h"
#include "core/checkout/refund_lines.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

const QString kNotePrefix = QString::fromLatin1(RefundLines::kNotePrefix);

// Refunds in other states do not reduce what remains of a sold line.
bool isCompleted(const QString& state) { return state == QLatin1String("paid") || state == QLatin1String("done"); }

// What the checked order returns of one sold line, added up over its lines, with the names needed
// to find the sale and to word the error.
struct Returned {
    double quantity = 0;
    QString productName;
    QString soldOrderName;
};

}  // namespace

RefundRemainderCheck::RefundRemainderCheck(SimpleDatabaseService& store, PosOrderService& orders)
    : store_(store),
      orders_(orders)
{}

void RefundRemainderCheck::check(const PosOrder& order, std::optional<long long> orderId)
{
    const bool refunds = std::any_of(order.lines.begin(), order.lines.end(),
                                     [](const PosOrderLine& line) { return line.refundedOrderLineId.has_value(); });
    // An order without refund links leaves here, before anything is read from the store.
    if (!refunds) return;
    orders_.checkStoredLines();
    SimpleDatabaseService& store = store_;
    check(Rows{[&](const QString& name) { return store.findRecords(PosOrderService::kTable, "name", name); },
               [&](long long line) {
                   return store.findRecords(PosOrderService::kRefundLinesTable, "refunded_order_line_id", line);
               },
               [&](long long id) { return store.findRecord(PosOrderService::kTable, id); }},
          order, orderId);
}

void RefundRemainderCheck::check(StoreUnit& unit, const PosOrder& order, std::optional<long long> orderId)
{
    StoreTable& orders = unit.table(PosOrderService::kTable);
    StoreTable& links = unit.table(PosOrderService::kRefundLinesTable);
    // The functions capture the tables by reference, which holds because Rows is used only during
    // this call.
    check(Rows{[&](const QString& name) { return orders.where("name", name); },
               [&](long long line) { return links.where("refunded_order_line_id", line); },
               [&](long long id) { return orders.find(id); }},
          order, orderId);
}

void RefundRemainderCheck::check(const Rows& rows, const PosOrder& order, std::optional<long long> orderId)
{
    std::map<long long, Returned> returned;
    for (const PosOrderLine& line : order.lines) {
        if (!line.refundedOrderLineId || line.qty >= 0) continue;
        // Lines returning the same sold line share an entry, so -1 and -2 are judged together as 3
        // and splitting a refund doesn't get it under the limit.
        Returned& r = returned[*line.refundedOrderLineId];
        r.quantity += std::fabs(line.qty);
        r.productName = line.productName;
        if (line.note && line.note->startsWith(kNotePrefix)) r.soldOrderName = line.note->mid(kNotePrefix.size());
    }

    for (const auto& [soldLineId, r] : returned) {
        // The sold line, in the order its note names.
        std::optional<PosOrderLine> sold;
        if (!r.soldOrderName.isEmpty()) {
            // More than one stored order may carry the name, so the candidates are searched until
            // one holds the line with this id.
            for (const Json& row : rows.ordersNamed(r.soldOrderName)) {
                const PosOrder candidate = PosOrder::fromJson(row);
                for (const PosOrderLine& line : candidate.lines) {
                    if (line.id == soldLineId) sold = line;
                }
                if (sold) break;
            }
        }
        if (!sold) {
            // A refund line whose note names no stored sale (written elsewhere,
            // or its note changed) cannot be held against its sale here.
            Log::warn(QStringLiteral("Refund of line %1 not checked: the sold line cannot be found").arg(soldLineId));
            continue;
        }
        // What the other completed orders returned of it.
        std::set<long long> refunds;
        // Collected as a set because an order may be linked to the sold line more than once. Its
        // lines are added up in full below, so visiting it twice would double its quantity.
        for (const Json& link : rows.linksOf(soldLineId)) {
            const auto id = link.find("order_id");
            if (id == link.end() || !id->is_number_integer()) continue;
            const long long refundId = id->get<long long>();
            // The order's own stored refund is left out, otherwise checking it again would count
            // its quantity against itself. Without an orderId, every linked order counts.
            if (!orderId || refundId != *orderId) refunds.insert(refundId);
        }
        double elsewhere = 0;
        for (const long long refundId : refunds) {
            const auto row = rows.order(refundId);
            // A link whose order is no longer stored adds nothing.
            if (!row) continue;
            const PosOrder refund = PosOrder::fromJson(*row);
            if (!isCompleted(refund.state)) continue;
            for (const PosOrderLine& line : refund.lines) {
                // The links only say which orders to read; the quantities come from those orders'
                // lines, and lines returning other goods are passed over.
                if (line.refundedOrderLineId == soldLineId) elsewhere += std::fabs(line.qty);
            }
        }
        const double remaining = sold->qty - elsewhere;
        // The tolerance absorbs remainders of real arithmetic. With 3 sold and 2 returned
        // elsewhere, 1 passes, while 1.002 exceeds 1.001 and throws. Sold lines are taken in
        // ascending id, so the first one over the limit is the one reported.
        if (r.quantity > remaining + RefundLines::kRefundableAbove) {
            throw PosError(QStringLiteral("Cannot refund more than remaining quantity of %1 (%2)")
                               .arg(r.productName, QString::number(std::max(0.0, remaining), 'f', 3)));
        }
    }
}
