#pragma once

#include "ui/accounting/ledger_screen_services.h"

// Makes the chart of accounts ("AccountListScreen"), the journals
// ("JournalListScreen") and the journal entries ("JournalEntryListScreen")
// reachable from the menu tree. Called once by the
// application before the first window is shown; the services outlive every
// window.
void registerAccountingScreens(LedgerScreenServices services);
