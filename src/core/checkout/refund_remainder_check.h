#pragma once

#include "core/checkout/pos_order.h"

#include <optional>

class PosOrderService;
class SimpleDatabaseService;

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
//
// Threads: any thread, as the store.
class RefundRemainderCheck {
public:
    RefundRemainderCheck(SimpleDatabaseService& store, PosOrderService& orders);

    // Throws PosError "Cannot refund more than remaining quantity of <product>
    // (<remaining>)" when a line returns more than remains, and "The sold line
    // <id> that a refund line returns cannot be found" when its sold line is
    // not stored. orderId: the refund order's own id, whose stored state
    // does not count (none for an order not stored yet). An order without
    // refund lines passes.
    void check(const PosOrder& order, std::optional<long long> orderId);

private:
    SimpleDatabaseService& store_;
    PosOrderService& orders_;
};
