#pragma once

#include <QFileInfoList>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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

    // The name of a table's mirror file: <table>.json.
    static QString fileName(const std::string& table);
    // The table whose mirror a file of this name is, none for any other name.
    static std::optional<QString> tableOfFile(const QString& fileName);
    // Whether a file of this name is a mirror's copy from before its last
    // write (<table>.json.bak).
    static bool isPreviousCopy(const QString& fileName);

    QString mirrorPath(const std::string& table) const;
    bool exists(const std::string& table) const;

    using RecordSink = std::function<void(std::string_view recordText)>;
    // Hands the JSON text of every record, in order, to the sink.
    using RecordSource = std::function<void(const RecordSink&)>;

    // Writes the mirror from the JSON texts of the records, in order, then a
    // snapshot when one is due. False when the mirror could not be written
    // (logged; the former mirror stays).
    bool write(const std::string& table, const RecordSource& records) const;
    bool write(const std::string& table, const std::vector<std::string>& recordTexts) const;

    // Copies the table's mirror into versions/ now, whether a snapshot is
    // due or not (the copy a restore keeps of what it replaces), and keeps
    // the newest kSnapshotsKept. Returns the copy's path; empty when the
    // table has no mirror. Throws when the copy cannot be made.
    QString keepRecoveryCopy(const std::string& table) const;

    // The table's snapshot files, newest first.
    QFileInfoList versions(const std::string& table) const;

    // Gives target the content of source: a second name for the same file where
    // the file system allows it (mirrors and snapshots are never changed in
    // place, only replaced), else a copy. An existing target is replaced.
    static bool linkOrCopy(const QString& source, const QString& target);

    // Records in a mirror or snapshot file, counted without building them: the
    // length of a JSON array; blank for a blank file (empty or white space);
    // none when the file cannot be read or holds anything else.
    static std::optional<long long> countRecords(const QString& path, std::optional<long long> blank = 0);

private:
    QString versionsDir() const;
    void snapshot(const std::string& table, const QString& mirror, bool wroteEmpty) const;
    // Copies the mirror to a new snapshot and drops those past the newest
    // kSnapshotsKept; throws on failure.
    QString takeSnapshot(const std::string& table, const QString& mirror) const;

    QString folder_;
};
