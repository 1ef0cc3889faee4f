#pragma once

#include "core/checkout/pos_order.h"

#include <optional>

class PosOrderService;
class SimpleDatabaseService;

// What a terminal's order must pass before this till stores it: the rules
// the till's own checkout applies to its cart, its payment dialog and its
// refund screen, so that a paired device cannot book what no cashier here
// could. In order:
//   - a name of its own that no other order of this till holds;
//   - a customer that exists, when it names one; a delivery fee not below 0;
//   - each line: a quantity other than 0, a unit price and tax rate not
//     below 0, a discount within the line, and the amounts without and with
//     tax that its quantity, price, discount and tax make (LineTax, to the
//     cent);
//   - a line with a negative quantity returns a sold line of a completed
//     order, the one its note names ("Refund from " and the name), at that
//     line's product, price, discount and tax, and no more of it than
//     remains (RefundRemainderCheck); a positive one returns nothing;
//   - a paid or done order: tenders of the payment methods this till takes,
//     as the split payment would take them (one per method, each of the
//     order's sign, none beyond what remains, a customer where the method
//     needs one) and adding up to the amount due, delivery fee included.
//
// Threads: any thread, as the store.
class TerminalOrderCheck {
public:
    TerminalOrderCheck(SimpleDatabaseService& store, PosOrderService& orders);

    // Throws PosError with the reason of the first rule the order breaks.
    // The order's amounts are those its lines make. ownId: the stored order
    // this one is saved over (a retried submission), whose name and refunds
    // do not count against it.
    void check(const PosOrder& order, std::optional<long long> ownId);

private:
    void checkName(const PosOrder& order, std::optional<long long> ownId);
    void checkLine(const PosOrderLine& line, std::size_t position);
    void checkReturn(const PosOrderLine& line, std::size_t position);
    void checkTenders(const PosOrder& order);

    SimpleDatabaseService& store_;
    PosOrderService& orders_;
};
