#pragma once

#include <QFileInfoList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The JSON copies of the tables in the data folder: <table>.json (the records
// last written, one compact JSON array), its companions <table>.json.tmp
// (being written) and <table>.json.bak (as it was before the last write), and
// for the money and stock tables the time-stamped snapshots in versions/.
//
// The tables that grow with business (orders, shifts, journal entries, stock
// moves, payments, invoices, sale orders, vendor bills, returns,
// manufacturing orders, partners, the cloud log...) are mirrored by pages
// once they are large: the folder <table>.pages holds one compact JSON array a page,
// <page>.json, of the records whose pk lies in [page × kPageRows, (page + 1)
// × kPageRows), so that a change rewrites the pages it touched and not the
// whole table. The pages' arrays one after the other, in the order of their
// names, are the table's records in storage order. Each page is replaced as
// the whole mirror is (written to <page>.json.tmp, renamed over it), never
// changed in place; a page left without records is removed. While
// <table>.json exists it is the mirror (a folder from before, or one whose
// first pages were cut short): the pages count once it is gone. A snapshot
// of a mirror by pages is the folder versions/<table>.<stamp>.pages of the
// pages as they were.
//
// Mirror and snapshot failures are logged, never thrown: they never fail a write.
class TableMirror {
public:
    static constexpr qint64 kSnapshotIntervalMs = 15 * 60 * 1000;
    static constexpr int kSnapshotsKept = 10;
    static constexpr long long kPageRows = 2000;
    // A table that may be mirrored by pages is, once its largest pk reaches this.
    static constexpr long long kPagedFrom = 2 * kPageRows;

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

    // Whether the table's mirror is kept by pages once it is large.
    static bool mayBePaged(const std::string& table);
    // The name of the folder of a table's pages: <table>.pages.
    static QString pagesFolderName(const std::string& table);
    // Whether a folder of this name holds a mirror by pages.
    static bool isPagesFolder(const QString& name);
    // The database's own table of the pages changed since their mirror was
    // written, "<table>__mirror_pages": a page and a mark that every write of
    // one of its rows makes anew, page -1 standing for every page. Triggers
    // keep it in the writer's transaction; a mirror write takes away the
    // marks it saw.
    static std::string pageMarksTable(const std::string& table);

    QString mirrorPath(const std::string& table) const;
    QString pagesPath(const std::string& table) const;
    // Whether the table has a mirror, in one file or by pages.
    bool exists(const std::string& table) const;
    // Whether the table's mirror is its pages (no <table>.json stands before them).
    bool byPages(const std::string& table) const;

    // The files that hold the table's mirror, in order: <table>.json, or its
    // pages; none when it has no mirror.
    QStringList files(const std::string& table) const;
    // The files of a mirror, page folder or snapshot at path, in order: the
    // file itself, or the pages of a folder of pages.
    static QStringList filesAt(const QString& path);

    using RecordSink = std::function<void(std::string_view recordText)>;
    // Hands the JSON text of every record, in order, to the sink.
    using RecordSource = std::function<void(const RecordSink&)>;

    // Writes the mirror from the JSON texts of the records, in order, then a
    // snapshot when one is due. False when the mirror could not be written
    // (logged; the former mirror stays).
    bool write(const std::string& table, const RecordSource& records) const;
    bool write(const std::string& table, const std::vector<std::string>& recordTexts) const;

    // Hands the JSON text of every record of one page, in order, to the sink.
    using PageSource = std::function<void(long long page, const RecordSink&)>;
    // Writes the given pages of the table's mirror by pages from their
    // records (a page without records is removed), then a snapshot when one
    // is due. With whole, pages are every page that holds records: the pages
    // of others are removed, and so is <table>.json with its copy once the
    // pages are in place. False when a page could not be written (logged;
    // the pages written before it stay, the former mirror of the others).
    bool writePages(const std::string& table, const std::vector<long long>& pages, bool whole,
                    const PageSource& records) const;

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
    // none when the file cannot be read or holds anything else. A folder of
    // pages counts the records of its pages (none when one is unreadable).
    static std::optional<long long> countRecords(const QString& path, std::optional<long long> blank = 0);
    // The records of the table's mirror, in one file or by pages: 0 when it
    // has none, none when a file of it cannot be read.
    std::optional<long long> recordCount(const std::string& table) const;
    // Whether a file or folder holds a snapshot: <table>.<stamp>.json, or a
    // folder of pages <table>.<stamp>.pages.
    static bool isSnapshotEntry(const QFileInfo& info);

private:
    QString versionsDir() const;
    void snapshot(const std::string& table, bool wroteEmpty) const;
    // Copies the mirror (a file, or the folder of pages) to a new snapshot and
    // drops those past the newest kSnapshotsKept; throws on failure.
    QString takeSnapshot(const std::string& table) const;
    void writePage(const QString& folder, long long page, const RecordSource& records) const;

    QString folder_;
};
