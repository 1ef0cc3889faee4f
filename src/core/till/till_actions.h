#pragma once

#include "core/checkout/pos_order.h"
#include "core/checkout/pos_order_line.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

// The till's actions menu and what its refund entry does to the current
// order: which entries the signed-in user sees (the menu is built each time
// it opens), and the current order with the refund lines a refund picker
// handed back. Stateless; any thread.
class TillActions {
public:
    TillActions() = delete;

    enum class Entry {
        DeliveryOrders,
        Refund,
        Divider,
        Expense,
        CashOut,
        CashIn,
        Collect,
    };

    using HasAccess = std::function<bool(const QString& key)>;

    static constexpr const char* kExpenseRight = "pos.operations.expense";
    static constexpr const char* kCashInRight = "pos.operations.cash_in";
    static constexpr const char* kRefundRight = "pos.operations.refund";

    // What the program holds of the screens the menu opens.
    struct Available {
        bool deliveryBoard = false;
        bool collectionForm = false;
    };

    // In menu order: the delivery board, Refund, then a divider before the
    // cash entries the rights allow (cash out follows the expense right;
    // Collect needs the debts right or the financial one). Entries whose
    // screen is not part of the program are left out.
    static std::vector<Entry> menuEntries(const HasAccess& hasAccess, const Available& available);
    static bool canCollectDebts(const HasAccess& hasAccess);
    // The right an entry's operation needs; empty for none.
    static QString rightFor(Entry entry);

    // The order with the refund lines after its own, each naming the order
    // (its own order id when the order has none), and its totals worked
    // out again over every line; updatedAt now.
    static PosOrder withRefundLines(const PosOrder& order, const std::vector<PosOrderLine>& refundLines,
                                    const QDateTime& now);
};
