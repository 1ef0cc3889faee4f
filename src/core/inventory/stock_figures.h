#pragma once

#include "core/common/json.h"

#include <cstddef>
#include <vector>

class AppDatabase;

// The inventory dashboard's key figures and stock alerts, kept beside the
// product tables. The stocked items are the templates of "products" of type
// "product" that no variant names (a variant's product_tmpl_id) and every
// variant of "product_variants", whatever its template's type. Triggers on
// both tables keep, in the writer's own transaction, one row of totals (how
// many items, their stock value as standard price × quantity on hand, how
// many at 0 or below, how many above 0 and below a minimum above 0) and the
// items below a minimum above 0, by quantity, so that an opening of the
// dashboard reads one row and a page of alerts whatever the size of the
// catalogue. A missing number counts as 0; the value is kept in whole
// millionths, so that adding and taking away an item leaves no floating
// remainder. The tables are named "products__stock_…": the database's own,
// which backups leave out.
//
// Threads: any; each call works on the connection it is given.
class StockFigures {
public:
    struct Totals {
        long long items = 0;
        double value = 0.0;
        long long outOfStock = 0;  // at 0 or below, whatever the minimum
        long long low = 0;         // above 0 and below a minimum above 0
    };

    // Creates the tables and triggers when missing, and rebuilds them from
    // the stored rows when they are of another shape or out of step with
    // them. One transaction; cheap when all is in order (counts of the rows).
    static void ensure(AppDatabase& db);
    // The totals as kept; made first when missing.
    static Totals totals(AppDatabase& db);
    // At most limit items below their minimum, the lowest quantities first,
    // equal quantities templates first, then in stored order: rows of kind
    // (0 a template, 1 a variant), pk, id, product_tmpl_id (null for a
    // template), name, default_code, qty, min_qty and max_qty (missing numbers
    // as 0). Made first when missing.
    static std::vector<Json> alerts(AppDatabase& db, std::size_t limit);
};
