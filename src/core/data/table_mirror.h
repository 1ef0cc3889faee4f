#pragma once

#include <QFileInfoList>
#include <QString>
#include <optional>
#include <string>
#include <vector>

// The JSON copies of the tables in the data folder: <table>.json (the records
// last written, one compact JSON array), its companions <table>.json.tmp
// (being written) and <table>.json.bak (as it was before the last write), and
// for the money and stock tables the time-stamped snapshots in versions/.
// Mirror and snapshot failures are logged, never thrown: they never fail a write.
class TableMirror {
public:
    static constexpr qint64 kSnapshotIntervalMs = 15 * 60 * 1000;
    static constexpr int kSnapshotsKept = 10;

    explicit TableMirror(QString dataFolder);

    // Whether the table keeps snapshots.
    static bool isSnapshotTable(const std::string& table);

    QString mirrorPath(const std::string& table) const;
    bool exists(const std::string& table) const;

    // Writes the mirror from the JSON texts of the records, in order, then a
    // snapshot when one is due.
    void write(const std::string& table, const std::vector<std::string>& recordTexts) const;

    // The table's snapshot files, newest first.
    QFileInfoList versions(const std::string& table) const;

    // Records in a snapshot file: 0 for a blank file, the length of a JSON
    // array, none when it is neither.
    static std::optional<long long> countRecords(const QString& path);

private:
    QString versionsDir() const;
    void snapshot(const std::string& table, const QString& mirror, bool wroteEmpty) const;

    QString folder_;
};
