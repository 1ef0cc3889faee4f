#pragma once

#include "ui/accounting/ledger_report_services.h"

// Makes the ledger's reports reachable from the menu tree (and from the home
// dashboard, which opens "ProfitLossScreen" itself): "BalanceSheetScreen",
// "ProfitLossScreen", "GeneralLedgerScreen" and "PartnerLedgerScreen". The
// partner ledger takes the statement printer registered when it opens.
// Called once by the application before the first window is shown; the
// services outlive every window.
void registerLedgerReportScreens(LedgerReportServices services);
