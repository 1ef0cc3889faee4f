#pragma once

#include "core/cloud_sync/pos_inventory.h"
#include "core/common/json.h"
#include "core/data/record_page.h"

#include <string>
#include <vector>

class CloudStatusFeed;
class MachineCredentials;
class SimpleDatabaseService;

// Gathers the sync inventory: who the till is, the counts of its cloud
// operations by state, its unresolved operations, what the server last
// confirmed and how many records the local tables hold. It only reads, and
// only counts over indexed columns and the unresolved rows: the settled part
// of the cloud log is never decoded.
//
// Threads: any, off the UI thread.
class PosInventoryService {
public:
    // At most this many unresolved operations are listed.
    static constexpr std::size_t kListedOperations = 200;

    static const std::vector<std::string>& protectedTables();
    static const std::vector<std::string>& derivedTables();

    PosInventoryService(SimpleDatabaseService& store, MachineCredentials& credentials, CloudStatusFeed& status);

    // Only a failure outside the guarded reads (the branch context) throws.
    PosInventory getInventory();

    static PosInventory::Operation toOperation(const Json& row);

private:
    PosInventory::Identity identity();
    // Rows of other terminals: a terminal reference that is set and not ours.
    std::vector<RecordCondition> foreign(const QString& terminalId) const;
    long long countOf(const std::vector<RecordCondition>& where, const QString& terminalId);
    // The first unresolved or confirmed time of this terminal's rows, by the
    // column's index.
    std::optional<QString> firstTime(const std::string& column, bool descending, bool unresolvedOnly,
                                     const QString& terminalId);
    long long tableCount(const std::string& table);

    SimpleDatabaseService& store_;
    MachineCredentials& credentials_;
    CloudStatusFeed& status_;
};
