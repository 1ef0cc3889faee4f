#pragma once

#include "core/accounting/accounting_service.h"
#include "core/accounting/journal_entry_service.h"
#include "core/data/data_services.h"

// The accounting's part of the service graph (see CommonServices): the chart
// of accounts and the journal entries.
struct AccountingServices : virtual DataServices {
    AccountingService accounting{store};
    JournalEntryService journalEntries{store, accounting};

    SharedInstalls accountingInstalls{accounting, journalEntries};
};
