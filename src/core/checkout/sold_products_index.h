#pragma once

#include "core/common/json.h"

#include <vector>

class AppDatabase;

// The lines of the completed orders (state "paid" or "done") as indexed rows
// of their own, beside the quantity and revenue sold of each product (each
// variant of a template counted apart), so that the best sellers of all time
// are read without reading the orders.
//
// Triggers on pos_orders keep them in the writer's own transaction: every
// insert, change and removal of an order row (the order store, whole-table
// writes, restores, imports) moves its lines and totals with it. Quantities
// and amounts are kept in whole millionths, so that adding and taking away an
// order leaves no floating remainder. The tables are named "pos_orders__…":
// the database's own, which backups leave out.
//
// Threads: any; each call works on the connection it is given.
class SoldProductsIndex {
public:
    static constexpr const char* kLines = "pos_orders__sold_lines";
    static constexpr const char* kTotals = "pos_orders__product_totals";
    static constexpr const char* kState = "pos_orders__sold_state";
    // Raised whenever the tables or triggers change shape: a file of another
    // version is rebuilt.
    static constexpr int kVersion = 2;

    // Creates the tables and triggers when missing, and rebuilds them from
    // the stored orders when they are of another version or out of step with
    // the order rows. One transaction; cheap when all is in order (a count of
    // the orders).
    static void ensure(AppDatabase& db);
    // Whether the tables and triggers are present and in step.
    static bool isCurrent(AppDatabase& db);

    // The products sold most, at most limit of them: "id", then "variant_id"
    // for a variant's lines, "name" (of the
    // first line met in storage order), "qty" and "revenue" (the sums of the
    // lines' qty and price_subtotal_incl), the highest "qty" first, equal
    // quantities in the order their products were first met. Creates the
    // tables first when they are missing.
    static std::vector<Json> topSellers(AppDatabase& db, int limit);
};
