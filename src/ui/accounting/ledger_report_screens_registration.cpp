/*
 * Registers four screen factories by name, so a report screen is built only when its factory is
 * run. Each lambda copies `services`, whose `reports` and `accounting` members are references, so
 * the screens share those two services.
 */
#include "ui/accounting/ledger_report_screens_registration.h"

#include "ui/accounting/balance_sheet_screen.h"
#include "ui/accounting/general_ledger_screen.h"
#include "ui/accounting/partner_ledger_screen.h"
#include "ui/accounting/profit_loss_screen.h"
#include "ui/accounting/statement_printer.h"
#include "ui/shell/menu_screens.h"

void registerLedgerReportScreens(LedgerReportServices services)
{
    MenuScreens::registerScreen(QStringLiteral("BalanceSheetScreen"),
                                [services] { return new BalanceSheetScreen(services); });
    MenuScreens::registerScreen(QStringLiteral("ProfitLossScreen"),
                                [services] { return new ProfitLossScreen(services); });
    MenuScreens::registerScreen(QStringLiteral("GeneralLedgerScreen"),
                                [services] { return new GeneralLedgerScreen(services); });
    // The printer is asked for inside the lambda, so each new screen gets the one registered at
    // that moment.
    MenuScreens::registerScreen(QStringLiteral("PartnerLedgerScreen"),
                                [services] { return new PartnerLedgerScreen(services, StatementPrinter::printer()); });
}
