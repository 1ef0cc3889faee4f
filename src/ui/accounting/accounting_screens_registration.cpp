/*
 * Registers one factory for each of the three ledger screens under its menu name. Every factory
 * holds its own copy of the services bundle and makes a new screen without a parent each time it
 * runs.
 */
#include "ui/accounting/accounting_screens_registration.h"

#include "ui/accounting/account_list_screen.h"
#include "ui/accounting/journal_entry_list_screen.h"
#include "ui/accounting/journal_list_screen.h"
#include "ui/shell/menu_screens.h"

void registerAccountingScreens(LedgerScreenServices services)
{
    MenuScreens::registerScreen(QStringLiteral("AccountListScreen"),
                                [services] { return new AccountListScreen(services); });
    MenuScreens::registerScreen(QStringLiteral("JournalListScreen"),
                                [services] { return new JournalListScreen(services); });
    MenuScreens::registerScreen(QStringLiteral("JournalEntryListScreen"),
                                [services] { return new JournalEntryListScreen(services); });
}
