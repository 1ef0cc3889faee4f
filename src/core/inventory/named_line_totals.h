#pragma once

#include "core/data/record_page.h"

#include <cstddef>
#include <vector>

class AppDatabase;

// The sums by product name of the lines of the orders that count as sold
// (point-of-sale orders in state "paid" or "done") and of the vendor bills
// that count as bought (any state but "cancel"): each name's quantity and its
// quantity × unit price. The inventory dashboard's top lists read the few
// largest sums from them instead of every order's lines.
//
// A line is an object item of the record's "lines"; its name is its
// product_name as text ("" when it has none), its quantity the "qty" of an
// order line or the "quantity" of a bill line, its price the "price_unit";
// a missing number adds 0. Triggers on the record table keep the sums in the
// writer's own transaction, taking a record's lines away as its stored row
// gives them; sums are kept in whole millionths, so that adding and taking
// away a record leaves no floating remainder. The tables are named
// "<records>__named_…": the database's own, which backups leave out.
//
// Threads: any; each call works on the connection it is given.
class NamedLineTotals {
public:
    enum class Kind { Sold, Bought };

    // Creates the tables and triggers when missing, and rebuilds them from
    // the stored records when they are of another shape or out of step with
    // the record rows. One transaction; cheap when all is in order (a count of
    // the records).
    static void ensure(AppDatabase& db, Kind kind);
    // The names of the largest summed quantities, at most limit of them,
    // largest first, equal quantities by name; made first when missing.
    static std::vector<ListedTotal> top(AppDatabase& db, Kind kind, std::size_t limit);
};
