#pragma once

class AppDatabase;

// The move history's figures kept beside the stock moves: one row per move
// type (a move without one under x'', which no type is) with how many moves
// it holds and the totals of their quantities above 0 and of those at 0 or
// below, so that the figures of every move are the sums of a few rows
// whatever the number of moves. Triggers on product_moves keep them in the
// writer's own transaction: every insert, change and removal of a move (the
// move service, whole-table writes, restores, imports) moves its row with it.
// Quantities are kept in whole millionths (kUnits a unit), so that adding and
// taking away a move leaves no floating remainder. The tables are named
// "product_moves__…": the database's own, which backups leave out.
//
// Threads: any; each call works on the connection it is given.
class MoveFigures {
public:
    static constexpr const char* kTypes = "product_moves__figures_types";
    static constexpr const char* kState = "product_moves__figures_state";
    // Raised whenever the tables or triggers change shape: a file of another
    // version is rebuilt.
    static constexpr int kVersion = 1;
    static constexpr double kUnits = 1000000.0;

    struct Totals {
        long long moves = 0;
        double in = 0.0;   // the quantities above 0
        double out = 0.0;  // the quantities at 0 or below, as stored (0 or less)
        long long purchases = 0;
        long long sales = 0;
        long long adjustments = 0;
    };

    // Creates the tables and triggers when missing, and rebuilds them from
    // the stored moves when they are of another version or out of step with
    // them. One transaction; cheap when all is in order (a count of the
    // moves).
    static void ensure(AppDatabase& db);
    // Whether the tables and triggers are present and in step.
    static bool isCurrent(AppDatabase& db);
    // The figures of every stored move, as kept; made first when missing.
    static Totals totals(AppDatabase& db);
};
