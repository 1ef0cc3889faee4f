#pragma once

#include "core/accounting/accounting_report_service.h"
#include "core/accounting/accounting_service.h"
#include "core/accounting/financial_snapshot_service.h"
#include "core/accounting/journal_entry_service.h"
#include "core/cloud_seams/cloud_services.h"
#include "core/data/data_services.h"

// The accounting's part of the service graph (see CommonServices): the chart
// of accounts, the journal entries, the reports over the ledger and the
// financial snapshot sent through the outbox.
struct AccountingServices : virtual DataServices, virtual CloudServices {
    AccountingService accounting{store};
    JournalEntryService journalEntries{store, accounting};
    AccountingReportService accountingReports{store, accounting};
    FinancialSnapshotService financialSnapshots{store, accounting, accountingReports, outbox};

    SharedInstalls accountingInstalls{accounting, journalEntries};
};
