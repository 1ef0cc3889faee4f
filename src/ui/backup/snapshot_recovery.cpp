/*
 * Lists the stored snapshots of a fixed set of tables and puts one of them back through the
 * database service. A path from the listing is not taken on its word: restore() asks the store for
 * the table's snapshots again and looks for it there. A restore of the stock moves has a second
 * step, which recomputes the product quantities.
 */
#include "ui/backup/snapshot_recovery.h"

#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/data/simple_database_service.h"
#include "core/data/table_mirror.h"
#include "core/inventory/product_move_service.h"

#include <QFileInfo>
#include <algorithm>

// Both services are held by reference, so they must outlive this object.
SnapshotRecovery::SnapshotRecovery(SimpleDatabaseService& store, ProductMoveService& moves)
    : store_(store),
      moves_(moves)
{}

// The listing and the check in restore() both read this list, so a name added here becomes visible
// and restorable at once.
const std::vector<std::string>& SnapshotRecovery::tables()
{
    static const std::vector<std::string> names{"pos_orders", "pos_sessions", "payments", "journal_entries",
                                                ProductMoveService::kTable};
    return names;
}

SnapshotRecovery::Listing SnapshotRecovery::list()
{
    Listing listing;
    for (const std::string& table : tables()) {
        // Indexing creates the entry before the store is asked, so a table whose listing fails is
        // present with an empty list instead of missing.
        std::vector<Snapshot>& files = listing[table];
        try {
            for (const QFileInfo& info : store_.listTableVersions(table)) {
                // QFileInfo caches what it read, so a new one is made from the path to measure the
                // file as it is now. If it has vanished since, the entry stays with no size.
                QFileInfo fresh(info.absoluteFilePath());
                std::optional<qint64> size;
                if (fresh.isDir()) {
                    // A snapshot of pages weighs what its pages do.
                    size = 0;
                    for (const QString& page : TableMirror::filesAt(fresh.absoluteFilePath()))
                        *size += QFileInfo(page).size();
                } else if (fresh.exists()) {
                    size = fresh.size();
                }
                files.push_back(Snapshot{info.absoluteFilePath(), info.fileName(), size});
            }
        } catch (const std::exception& e) {
            // Drops the entries gathered before the failure, so a table shows its full list or
            // none. The loop then goes on with the next table.
            files.clear();
            Log::warn(QStringLiteral("Could not list the snapshots of ") + QString::fromStdString(table) +
                      QStringLiteral(": ") + PosError::messageOf(e));
        }
    }
    return listing;
}

std::size_t SnapshotRecovery::restore(const std::string& table, const QString& path)
{
    const auto offered = tables();
    if (std::find(offered.begin(), offered.end(), table) == offered.end()) {
        throw PosError(QStringLiteral("No snapshots are kept of ") + QString::fromStdString(table));
    }
    // Both sides are compared as absolute paths, so a relative path to a listed snapshot is
    // accepted too.
    const QString wanted = QFileInfo(path).absoluteFilePath();
    const QFileInfoList listed = store_.listTableVersions(table);
    const bool isListed = std::any_of(listed.begin(), listed.end(),
                                      [&](const QFileInfo& info) { return info.absoluteFilePath() == wanted; });
    if (!isListed) {
        throw PosError(QStringLiteral("Not a snapshot of ") + QString::fromStdString(table) + QStringLiteral(": ") +
                       path);
    }
    const std::size_t rows = store_.restoreTableVersion(table, wanted);
    // The quantities are derived from the moves, so this has to follow the restore; before it,
    // they would be computed from the rows about to be replaced.
    if (table == ProductMoveService::kTable) {
        try {
            (void)moves_.recomputeProductQuantities();
        } catch (const std::exception& e) {
            // The restored rows stay in place when this is thrown, so the message gives their
            // count. The count is filled in first, so a "%1" inside the error text is left as it
            // is.
            throw PosError(QStringLiteral("%1 rows were restored, but the on-hand quantities could not be rebuilt "
                                          "from them: %2")
                               .arg(rows)
                               .arg(PosError::messageOf(e)));
        }
    }
    return rows;
}
