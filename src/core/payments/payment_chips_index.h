#pragma once

#include <cstddef>

class AppDatabase;

// The figures of the payments list's chips, kept beside the payments and
// their reconciliation rows so that the chips are counted without reading
// either table:
//  - kCounts: per payment state (x'' for a payment without one, a blob, which
//    no state is), the payments of that state; and, under the key kSettled,
//    the payments named (an integer payment_id) by a row in state
//    "reconciled", each once.
// Triggers on payments and payment_reconciliations keep it in the writer's
// own transaction: every insert, change and removal of a row (the stores,
// whole-table writes, restores, imports) moves its counts with it. The tables
// are named "payments__…": the database's own, which backups leave out.
//
// Threads: any; each call works on the connection it is given.
class PaymentChipsIndex {
public:
    static constexpr const char* kCounts = "payments__chip_counts";
    static constexpr const char* kState = "payments__chip_state";
    // The key of the count of settled payments; no payment state starts
    // with a space.
    static constexpr const char* kSettled = " settled";
    // Raised whenever the tables or triggers change shape: a file of another
    // version is rebuilt.
    static constexpr int kVersion = 1;

    // Creates the tables and triggers when missing, and rebuilds them from
    // the stored rows when they are of another version or out of step with
    // them. One transaction; cheap when all is in order (a count of the rows).
    static void ensure(AppDatabase& db);
    // Whether the tables and triggers are present and in step.
    static bool isCurrent(AppDatabase& db);

    // One partner's payments and how many of them are settled by the rule of
    // the kept count, read afresh in one statement: the partner's payments
    // through their index, each asked of its reconciliation rows through
    // theirs; no other partner's row is read.
    struct PartnerSettlement {
        std::size_t all = 0;
        std::size_t settled = 0;
    };
    static PartnerSettlement partnerSettlement(AppDatabase& db, long long partnerId);
};
