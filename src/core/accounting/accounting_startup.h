#pragma once

#include <functional>

class AccountingService;

// Plugs the accounting area into the start-up sequence, which holds one
// slot per step: src/app hands in the "Accounting defaults" slot.
class AccountingStartup {
public:
    // The step seeds or repairs the chart of accounts and seeds the journals
    // (AccountingService::initDefaultData) of accounting, which outlives the
    // slot; its failure ends start-up.
    static void registerDefaults(std::function<void()>& accountingDefaults, AccountingService& accounting);
};
