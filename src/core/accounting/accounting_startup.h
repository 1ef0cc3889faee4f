#pragma once

#include <functional>

// Plugs the accounting area into the start-up sequence, which holds one
// slot per step: src/app hands in the "Accounting defaults" slot.
class AccountingStartup {
public:
    // The step seeds or repairs the chart of accounts and seeds the journals
    // (AccountingService::initDefaultData); its failure ends start-up.
    static void registerDefaults(std::function<void()>& accountingDefaults);
    // Every opening of the store (start-up, after a restore) creates the
    // indexed journal lines when missing and rebuilds them when out of step
    // (JournalLinesIndex), before the other areas' repairs write entries.
    static void registerLedgerIndex();
};
