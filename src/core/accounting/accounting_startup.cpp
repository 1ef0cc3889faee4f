#include "core/accounting/accounting_startup.h"

#include "core/accounting/accounting_service.h"

void AccountingStartup::registerDefaults(std::function<void()>& accountingDefaults, AccountingService& accounting)
{
    accountingDefaults = [&accounting] { accounting.initDefaultData(); };
}
