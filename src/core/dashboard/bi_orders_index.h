#pragma once

class AppDatabase;

// The completed orders (state "paid" or "done") as narrow rows of their own
// for the BI report, beside their sums per local day and shift, so that a
// window of whole days is summed without reading the orders:
//  - kOrders: one row per order (pk): date_order as stored, its local day
//    and moment, session_id, whether it is a sale (amount_total 0 or more),
//    its total and tax;
//  - kTenders: one row per tender line (an object of payments naming a
//    payment_method text): order_pk, the order's day and session_id, method,
//    amount, and first (order pk * 1000000 + the line's key: the order in
//    which lines are met);
//  - kDays: per day and session_id, the orders, sales, total and tax;
//  - kDayTenders: per day, session_id and method, the amount, the lines and
//    the first of them.
// A date written in local time (the form the till writes) holds its day and
// moment whatever the machine's zone; one written in UTC or with an offset,
// or of no known form, holds neither (its day is NULL, and it is in no sum
// per day): its local moment depends on the zone at the moment of reading.
// An order without a shift has the session_id x'' (a blob, which no shift's
// id is).
//
// Triggers on pos_orders keep them in the writer's own transaction: every
// insert, change and removal of an order row (the order store, whole-table
// writes, restores, imports) moves its rows and sums with it. Amounts are kept
// in whole millionths (kUnits a currency unit), so that adding and taking away
// an order leaves no floating remainder. The tables are named "pos_orders__…":
// the database's own, which backups leave out.
//
// Threads: any; each call works on the connection it is given.
class BiOrdersIndex {
public:
    static constexpr const char* kOrders = "pos_orders__bi_orders";
    static constexpr const char* kTenders = "pos_orders__bi_tenders";
    static constexpr const char* kDays = "pos_orders__bi_days";
    static constexpr const char* kDayTenders = "pos_orders__bi_day_tenders";
    static constexpr const char* kState = "pos_orders__bi_state";
    // Raised whenever the tables or triggers change shape: a file of another
    // version is rebuilt.
    static constexpr int kVersion = 1;
    static constexpr double kUnits = 1000000.0;

    // Creates the tables and triggers when missing, and rebuilds them from
    // the stored orders when they are of another version or out of step with
    // the order rows. One transaction; cheap when all is in order (a count of
    // the orders).
    static void ensure(AppDatabase& db);
    // Whether the tables and triggers are present and in step.
    static bool isCurrent(AppDatabase& db);
};
