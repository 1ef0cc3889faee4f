/*
 * Classifies an operation by PosSyncState's rules and finds a protected table's count by a linear
 * search on its name.
 */
#include "core/cloud_sync/pos_inventory.h"

#include "core/cloud_sync/pos_sync_state.h"

bool PosInventory::Operation::isFinancial() const { return PosSyncState::isFinancial(opType); }

long long PosInventory::protectedCount(const std::string& table) const
{
    for (const auto& [name, count] : protectedCounts)
        if (name == table) return count;
    return 0;
}
