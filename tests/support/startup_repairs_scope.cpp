/*
 * Finds what a registration adds by comparing the repair names before and after it, so a name that
 * was already registered is not recorded and outlives the scope.
 */
#include "startup_repairs_scope.h"

#include "core/data/simple_database_service.h"

#include <algorithm>

StartupRepairsScope::StartupRepairsScope(const std::function<void()>& registration)
{
    const std::vector<std::string> before = SimpleDatabaseService::startupRepairNames();
    if (registration) registration();
    for (const std::string& name : SimpleDatabaseService::startupRepairNames()) {
        if (std::find(before.begin(), before.end(), name) == before.end()) added_.push_back(name);
    }
}

StartupRepairsScope::~StartupRepairsScope()
{
    for (const std::string& name : added_) SimpleDatabaseService::unregisterStartupRepair(name);
}
