/*
 * Builds the till's action menu from the user's rights and the screens at hand, and joins refund
 * lines to an order. The menu and the right of an entry share the same right constants, so a
 * changed key reaches both. The order work is done on a copy, with the totals left to
 * PosOrderService.
 */
#include "core/till/till_actions.h"

#include "core/checkout/pos_order_service.h"

std::vector<TillActions::Entry> TillActions::menuEntries(const HasAccess& hasAccess, const Available& available)
{
    std::vector<Entry> entries;
    if (available.deliveryBoard) entries.push_back(Entry::DeliveryOrders);
    entries.push_back(Entry::Refund);
    // Gathered apart so that the divider is added only when a cash entry follows it.
    std::vector<Entry> cash;
    if (hasAccess(QString::fromLatin1(kExpenseRight))) {
        cash.push_back(Entry::Expense);
        cash.push_back(Entry::CashOut);
    }
    if (hasAccess(QString::fromLatin1(kCashInRight))) cash.push_back(Entry::CashIn);
    if (available.collectionForm && canCollectDebts(hasAccess)) cash.push_back(Entry::Collect);
    if (!cash.empty()) {
        entries.push_back(Entry::Divider);
        entries.insert(entries.end(), cash.begin(), cash.end());
    }
    return entries;
}

bool TillActions::canCollectDebts(const HasAccess& hasAccess)
{
    return hasAccess(QStringLiteral("pos.financial.debts")) || hasAccess(QStringLiteral("pos.financial.all"));
}

QString TillActions::rightFor(Entry entry)
{
    switch (entry) {
        case Entry::Expense:
        case Entry::CashOut:
            return QString::fromLatin1(kExpenseRight);
        case Entry::CashIn:
            return QString::fromLatin1(kCashInRight);
        case Entry::Refund:
            return QString::fromLatin1(kRefundRight);
        // Collect ends here too: either of two keys opens it, which canCollectDebts tests.
        default:
            return {};
    }
}

PosOrder TillActions::withRefundLines(const PosOrder& order, const std::vector<PosOrderLine>& refundLines,
                                      const QDateTime& now)
{
    PosOrder updated = order;
    // Taken by value: each line is altered and then moved, while the caller's list stays as it
    // was.
    for (PosOrderLine line : refundLines) {
        line.orderId = order.id ? order.id : line.orderId;
        updated.lines.push_back(std::move(line));
    }
    // After the loop, so that the refund lines count in the totals.
    const OrderTotals totals = PosOrderService::calculateOrderTotals(updated.lines);
    updated.amountTotal = totals.total;
    updated.amountTax = totals.tax;
    updated.updatedAt = now;
    return updated;
}
