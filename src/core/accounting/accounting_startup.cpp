/*
 * Hands start-up two callbacks that run later: one seeds the default accounts and journals, the
 * other brings the journal line index up to date on the store being opened.
 */
#include "core/accounting/accounting_startup.h"

#include "core/accounting/accounting_service.h"
#include "core/accounting/journal_lines_index.h"
#include "core/data/simple_database_service.h"

void AccountingStartup::registerDefaults(std::function<void()>& accountingDefaults)
{
    accountingDefaults = [] { AccountingService::instance().initDefaultData(); };
}

void AccountingStartup::registerLedgerIndex()
{
    SimpleDatabaseService::registerStartupRepair(100, "journalLinesIndex", [](SimpleDatabaseService& store) {
        store.withDatabase([](AppDatabase& db) { JournalLinesIndex::ensure(db); });
    });
}
