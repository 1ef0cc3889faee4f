#pragma once

#include "core/checkout/pos_order.h"
#include "core/common/json.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class PosOrderService;
class SimpleDatabaseService;
class StoreUnit;

// The last word on a refund before it is completed: every refund line may
// return at most what remains of its sold line once every other completed
// order's refunds of that line are counted. The refund picker offers what
// remains when it is opened, but two drafts picked from the same sale before
// either was paid would together return more than was sold; this check,
// run before the refund is saved as paid, refuses the second.
//
// The sold order is found by the name the refund line's note carries
// ("Refund from " and the name, indexed), and the other refunds through the
// table of refund links, so the check reads only the orders involved.
// PosOrderService::updateOrder runs it in the unit that completes an order.
//
// Threads: any thread, as the store.
class RefundRemainderCheck {
public:
    RefundRemainderCheck(SimpleDatabaseService& store, PosOrderService& orders);

    // Throws PosError "Cannot refund more than remaining quantity of <product>
    // (<remaining>)" when a line returns more than remains. A refund line
    // whose sold line cannot be found is passed over with a warning. orderId:
    // the refund order's own id, whose stored state does not count (none for
    // an order not stored yet). An order without refund lines passes.
    void check(const PosOrder& order, std::optional<long long> orderId);
    // The same inside a unit that holds the order store's tables.
    static void check(StoreUnit& unit, const PosOrder& order, std::optional<long long> orderId);

private:
    // The rows the check reads: orders by name, refund links by sold line, an order by id.
    struct Rows {
        std::function<std::vector<Json>(const QString&)> ordersNamed;
        std::function<std::vector<Json>(long long)> linksOf;
        std::function<std::optional<Json>(long long)> order;
    };
    static void check(const Rows& rows, const PosOrder& order, std::optional<long long> orderId);

    SimpleDatabaseService& store_;
    PosOrderService& orders_;
};
