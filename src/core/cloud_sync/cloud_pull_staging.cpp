/*
 * Buffers the checked rows of a pull and replays them in order into the store. add keeps them in
 * memory until a page would take them past kRowsInMemory; spill then moves them to a SQLite file,
 * and later pages go straight there. apply either works through the memory in one unit or through
 * the file in timed units that each resume where the last one committed. size_ counts the rows in
 * either place and is also the next seq, so seq runs from 0 without gaps.
 */
#include "core/cloud_sync/cloud_pull_staging.h"

#include "core/common/pos_error.h"
#include "core/data/simple_database_service.h"
#include "core/data/sqlite_database.h"
#include "core/data/store_unit.h"

#include <QDir>
#include <QFile>

namespace {

// The rows read from the file at a time, outside the units' own work.
constexpr std::size_t kReadChunk = 2000;

QString stagingPath(SimpleDatabaseService& store, const std::string& name)
{
    return QDir(store.dataDirectoryPath())
        .filePath(QStringLiteral("cloud_pull_%1.db").arg(QString::fromStdString(name)));
}

SqliteOpenOptions stagingOptions()
{
    SqliteOpenOptions options;
    options.onConfigure = [](SqliteDatabase& db) {
        db.query("PRAGMA busy_timeout = 5000");
        db.query("PRAGMA journal_mode = WAL");
        // What a unit applied must still be in the file after a power cut.
        db.exec("PRAGMA synchronous = FULL");
    };
    // seq is the table's integer primary key, so reading on from a given row in order needs no
    // further index.
    options.onCreate = [](SqliteDatabase& db, int) {
        db.exec("CREATE TABLE staged (seq INTEGER PRIMARY KEY, kind TEXT NOT NULL, record TEXT NOT NULL)");
    };
    return options;
}

}  // namespace

CloudPullStaging::CloudPullStaging(SimpleDatabaseService& store, std::string name)
    : store_(store),
      name_(std::move(name))
{}

CloudPullStaging::CloudPullStaging(SimpleDatabaseService& store, std::string name, Reopened)
    : store_(store),
      name_(std::move(name)),
      onFile_(true),
      pending_(true)
{
    // The count can stand for the end of the run because seq starts at 0 and has no gaps; apply
    // reads rows while its position is below it.
    const std::vector<Json> rows = file().query("SELECT COUNT(*) AS n FROM staged");
    size_ = rows.empty() ? 0 : rows.front().value("n", std::size_t(0));
}

CloudPullStaging::~CloudPullStaging()
{
    // The store may hold part of this run already, and the file is what reopen needs to apply it
    // whole.
    if (pending_) return;
    try {
        discard();
    } catch (...) {
        // A file left behind is emptied by the next pull.
    }
}

std::unique_ptr<CloudPullStaging> CloudPullStaging::reopen(SimpleDatabaseService& store, std::string name)
{
    // Asked before the connection is made, since opening a missing file would create it.
    if (!QFile::exists(stagingPath(store, name))) return nullptr;
    std::unique_ptr<CloudPullStaging> staging(new CloudPullStaging(store, std::move(name), Reopened{}));
    if (staging->size() == 0) return nullptr;
    return staging;
}

QString CloudPullStaging::path() const { return stagingPath(store_, name_); }

SqliteDatabase& CloudPullStaging::file()
{
    if (!file_) file_ = std::make_unique<SqliteDatabase>(SqliteDatabase::open(path(), stagingOptions()));
    return *file_;
}

void CloudPullStaging::spill()
{
    SqliteDatabase& db = file();
    db.transaction([&] {
        // What an earlier pull left is not this one's.
        db.exec("DELETE FROM staged");
        SqliteStatement insert = db.prepare("INSERT INTO staged (seq, kind, record) VALUES (?, ?, ?)");
        for (std::size_t i = 0; i < memory_.size(); ++i) {
            insert.bindAll({static_cast<long long>(i), memory_[i].kind});
            insert.bindText(3, memory_[i].text);
            insert.run();
        }
    });
    // Let go only after the transaction has committed, so a failed spill leaves the rows in memory
    // and onFile_ false.
    memory_.clear();
    memory_.shrink_to_fit();
    onFile_ = true;
}

void CloudPullStaging::add(std::vector<Row> rows)
{
    if (rows.empty()) return;
    // With 900 rows held, a page of 100 still fits. A page of 101 does not: the 900 are spilled as
    // seq 0 to 899 and the page follows as 900 to 1000.
    if (!onFile_ && memory_.size() + rows.size() <= kRowsInMemory) {
        size_ += rows.size();
        for (Row& row : rows) memory_.push_back(std::move(row));
        return;
    }
    if (!onFile_) spill();
    SqliteDatabase& db = file();
    db.transaction([&] {
        SqliteStatement insert = db.prepare("INSERT INTO staged (seq, kind, record) VALUES (?, ?, ?)");
        for (std::size_t i = 0; i < rows.size(); ++i) {
            insert.bindAll({static_cast<long long>(size_ + i), rows[i].kind});
            insert.bindText(3, rows[i].text);
            insert.run();
        }
    });
    // Raised after the commit, so a page that failed leaves the count, and with it the next seq,
    // as it was.
    size_ += rows.size();
}

std::vector<CloudPullStaging::Row> CloudPullStaging::readFromFile(std::size_t from, std::size_t limit)
{
    std::vector<Row> rows;
    SqliteStatement select = file().prepare("SELECT kind, record FROM staged WHERE seq >= ? ORDER BY seq LIMIT ?");
    select.bindAll({static_cast<long long>(from), static_cast<long long>(limit)});
    while (select.step()) rows.push_back(Row{std::string(select.columnText(0)), std::string(select.columnText(1))});
    return rows;
}

void CloudPullStaging::apply(const std::vector<std::string>& tables, const QString& pendingKey, const QString& pending,
                             const std::function<void(StoreUnit&, const Row&)>& applyRow,
                             const std::function<void(StoreUnit&)>& unitDone,
                             const std::function<void(StoreUnit&)>& finish)
{
    // One unit takes everything or nothing, so no pending key is needed. If it throws, the rows
    // are still in memory.
    if (!onFile_) {
        store_.inUnit(tables, [&](StoreUnit& unit) {
            for (const Row& row : memory_) applyRow(unit, row);
            unitDone(unit);
            finish(unit);
        });
        discard();
        return;
    }
    std::vector<Row> chunk;
    std::size_t chunkFrom = 0;
    std::size_t next = 0;
    bool first = true;
    bool done = false;
    while (!done) {
        store_.inUnit(tables, [&](StoreUnit& unit) {
            if (first) unit.setMigrationState(pendingKey, pending);
            std::size_t at = next;
            const auto until = std::chrono::steady_clock::now() + kUnitTime;
            while (at < size_) {
                // The chunk outlives the unit. If a unit stops after row 1499 of a chunk that
                // began at 0, the next one goes on with chunk[1500] and reads the file again only
                // at row 2000.
                if (at < chunkFrom || at >= chunkFrom + chunk.size()) {
                    chunk = readFromFile(at, kReadChunk);
                    chunkFrom = at;
                    // size_ promised more rows than the file gives; going on would index an empty
                    // chunk.
                    if (chunk.empty()) throw PosError(QStringLiteral("The staged rows of the cloud pull end early"));
                }
                applyRow(unit, chunk[at - chunkFrom]);
                ++at;
                // Looked at after a row and not before it, so a unit applies at least one row and
                // the run moves on even when a single row takes longer than kUnitTime.
                if (std::chrono::steady_clock::now() >= until) break;
            }
            unitDone(unit);
            const bool last = at >= size_;
            if (last) {
                finish(unit);
                // Cleared in the same transaction as the last rows and finish, so the key is gone
                // exactly when the whole run is in the store.
                unit.setMigrationState(pendingKey, QString());
            }
            // Taken over only once the unit's work is done; a failed commit throws past them.
            next = at;
            done = last;
        });
        first = false;
        // Reached only after a commit. When the first unit of a new staging throws, this stays
        // false and the file goes with the instance, as nothing of it reached the store.
        pending_ = !done;
    }
    discard();
}

void CloudPullStaging::discard()
{
    memory_.clear();
    onFile_ = false;
    pending_ = false;
    size_ = 0;
    // A small pull usually ends here, having had no file. One left under this name by an earlier
    // pull is removed as well.
    if (!file_ && !QFile::exists(path())) return;
    // The connection is closed before its files are removed. The -wal and -shm files belong to the
    // database in WAL mode and must not be left for the next file of the same name.
    file_.reset();
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path() + suffix);
}
