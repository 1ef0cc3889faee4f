/*
 * Registers a factory that makes a new dashboard at each call and holds both services by
 * reference, so they must outlive it.
 */
#include "ui/accounting/accounting_dashboard_registration.h"

#include "ui/accounting/accounting_dashboard_screen.h"
#include "ui/shell/menu_screens.h"

void registerAccountingDashboard(AccountingReportService& reports, CurrencyFormat& currency)
{
    MenuScreens::registerScreen(QStringLiteral("AccountingDashboardScreen"),
                                [&reports, &currency] { return new AccountingDashboardScreen(reports, currency); });
}
