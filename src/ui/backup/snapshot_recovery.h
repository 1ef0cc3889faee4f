#pragma once

#include <QString>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

class ProductMoveService;
class SimpleDatabaseService;

// The work behind the data recovery screen's table snapshots, without
// widgets: the snapshots of the money and stock tables, and the restore of
// one of them.
//
// Threads: both calls block on the store (a listing writes the mirrors that
// are behind): run them off the UI thread.
class SnapshotRecovery {
public:
    // One snapshot file as the listing gives it.
    struct Snapshot {
        QString path;
        QString fileName;
        std::optional<qint64> size;  // none when it cannot be read
    };
    using Listing = std::map<std::string, std::vector<Snapshot>>;

    // The tables offered, in the screen's order.
    static const std::vector<std::string>& tables();

    SnapshotRecovery(SimpleDatabaseService& store, ProductMoveService& moves);

    // Every offered table's snapshots, newest first; a table whose listing
    // fails gets none.
    Listing list();
    // Puts the table back from one of its snapshots and returns the number
    // of rows restored. Only a file the table's listing holds now is taken;
    // the store keeps a snapshot of what is replaced. After the stock moves,
    // the on-hand quantities are rebuilt from them.
    std::size_t restore(const std::string& table, const QString& path);

private:
    SimpleDatabaseService& store_;
    ProductMoveService& moves_;
};
