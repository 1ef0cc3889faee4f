#pragma once

#include <cstddef>
#include <map>
#include <string>

class AppDatabase;

// The counts of the order history's state chips over every stored order,
// kept beside the orders so that the chips are counted without reading them:
// per value of the state column (x'' for an order row without one, a blob,
// which no state is), the order rows holding it. Every row counts, a row that
// cannot be read as an order too, as the history's own counts of its indexed
// columns do.
// Beside them, each delivery man's orders by state, for his screen's count of
// his completed orders (a busy man's run to tens of thousands): per whole
// number in the delivery_man_id column and text in the state column, the
// rows holding both, keyed "<id> <state>". The rows a query of those two
// columns for a whole number and a text can find are exactly those.
// Triggers on pos_orders keep them in the writer's own transaction: every
// insert, change and removal of an order row (the order store, whole-table
// writes, restores, imports) moves its count with it. The tables are named
// "pos_orders__…": the database's own, which backups leave out.
//
// Threads: any; each call works on the connection it is given.
class OrderChipsIndex {
public:
    static constexpr const char* kCounts = "pos_orders__chip_counts";
    static constexpr const char* kManCounts = "pos_orders__man_counts";
    static constexpr const char* kState = "pos_orders__chip_state";
    // Raised whenever the tables or triggers change shape: a file of another
    // version is rebuilt.
    static constexpr int kVersion = 2;

    struct Counts {
        std::size_t all = 0;
        // The rows of each state that is a text.
        std::map<std::string, std::size_t> states;
    };

    // Creates the tables and triggers when missing, and rebuilds them from
    // the stored orders when they are of another version or out of step with
    // them. One transaction; cheap when all is in order (a count of the
    // orders).
    static void ensure(AppDatabase& db);
    // Whether the tables and triggers are present and in step.
    static bool isCurrent(AppDatabase& db);
    // The counts as kept (a few rows, one per state), made first when missing.
    static Counts counts(AppDatabase& db);
    // How many order rows name that delivery man with that state (one row
    // read), the tables made first when missing.
    static std::size_t manOrders(AppDatabase& db, long long deliveryManId, const std::string& state);
};
