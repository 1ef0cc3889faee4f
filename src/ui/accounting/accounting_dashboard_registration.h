#pragma once

class AccountingReportService;
class CurrencyFormat;

// Makes the accounting dashboard reachable from the menu tree
// ("AccountingDashboardScreen"). Called once by the application before the
// first window is shown; the services outlive every window.
void registerAccountingDashboard(AccountingReportService& reports, CurrencyFormat& currency);
