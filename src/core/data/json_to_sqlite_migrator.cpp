/*
 * Imports the legacy JSON table files into the core database and records how it went. run() lists
 * the tables, makes the backup, calls migrateTable for each, writes the report files and last sets
 * the state keys. migrateTable tries the possible sources of a table in turn through importFiles,
 * which streams the elements into RowBatches inside one transaction and reports false when a
 * source cannot be used. Each table commits on its own, so an exception part way leaves the
 * earlier tables imported but the state keys unset.
 */
#include "core/data/json_to_sqlite_migrator.h"

#include "core/common/atomic_file.h"
#include "core/common/json_array_reader.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/app_database.h"
#include "core/data/json_backup.h"
#include "core/data/sqlite_transaction.h"
#include "core/data/table_manifest.h"
#include "core/data/table_mirror.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <atomic>
#include <set>

namespace {

// Table files beyond the manifest's tables that a folder or a backup may bring.
constexpr std::size_t kExtraTablesAllowed = 1000;
// 0 means no override: maxTables then works out the default.
std::atomic<std::size_t> capOverride{0};

// Records sent to the database per statement: each statement of a table with
// an auto-increment key looks its counter up among those of every table once,
// so rows go in batches rather than one by one.
constexpr std::size_t kRowsPerStatement = 100;

// Names the JSON type for a failure message. elementProblem calls it only for values that are not
// objects, so the last branch is not reached for a real object.
const char* kindName(const Json& v)
{
    switch (v.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "number";
        case Json::value_t::string:
            return "string";
        case Json::value_t::array:
            return "array";
        default:
            return "object";
    }
}

// Why an element of a table file is not a record; empty when it is one.
QString elementProblem(const JsonArrayReader::Element& element)
{
    // Depth is tested first, so an element past the limit is reported for its depth whatever its
    // value holds.
    if (element.tooDeep) return QStringLiteral("nested more than %1 levels deep").arg(JsonText::kMaxDepth);
    if (!element.value.is_object())
        return QStringLiteral("not a JSON object: ") + QString::fromLatin1(kindName(element.value));
    return {};
}

// Turns the write error into a PosError that names the path, the type the other failures of run()
// use.
void writeDurably(const QString& path, const QByteArray& bytes)
{
    try {
        AtomicFile::write(path, bytes);
    } catch (const AtomicFile::WriteError& e) {
        throw PosError(QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + e.reason());
    }
}

// Inserts the records of one table in file order, a batch per statement.
class RowBatches {
public:
    // Builds the two text pieces that insertSql repeats. For three columns row_ grows from "(?" to
    // "(?, ?, ?" and is closed as "(?, ?, ?)", while columns_ holds the three quoted names in the
    // same order.
    RowBatches(AppDatabase& db, CoreTable table) : db_(db), table_(std::move(table))
    {
        for (const auto& name : AppDatabase::encodedColumns(table_)) {
            columns_ += (columns_.empty() ? "" : ", ") + quoteIdentifier(name);
            row_ += row_.empty() ? "(?" : ", ?";
        }
        row_ += ")";
    }

    // Values are bound by position, so encodeRecord must give them in the order of encodedColumns.
    // The 100th record waiting triggers a flush, so no more than one batch is held in memory.
    void add(const Json& record)
    {
        for (Json& value : AppDatabase::encodeRecord(table_, record)) params_.push_back(std::move(value));
        if (++rows_ == kRowsPerStatement) flush();
    }

    // Must be called once more after the last add, because nothing else writes an incomplete
    // batch. With 250 records, add flushes twice at 100 and the final call writes the other 50
    // with a statement of its own; with 200 it finds no rows and returns.
    void flush()
    {
        if (rows_ == 0) return;
        if (rows_ == kRowsPerStatement) {
            // Prepared at the first full batch and then reused, since its text is the same each
            // time. A table of fewer than 100 records never needs it.
            if (!full_) full_.emplace(db_.sql().prepare(insertSql(rows_)));
            full_->bindAll(params_);
            full_->run();
        } else {
            SqliteStatement last = db_.sql().prepare(insertSql(rows_));
            last.bindAll(params_);
            last.run();
        }
        params_.clear();
        rows_ = 0;
    }

private:
    std::string insertSql(std::size_t rows) const
    {
        std::string sql = "INSERT INTO " + quoteIdentifier(table_.name) + " (" + columns_ + ") VALUES ";
        // Two rows of two columns give "(?, ?), (?, ?)", which takes four parameters.
        for (std::size_t i = 0; i < rows; ++i) sql += (i ? ", " : "") + row_;
        return sql;
    }

    AppDatabase& db_;
    CoreTable table_;
    std::string columns_;
    std::string row_;
    SqlParams params_;
    std::size_t rows_ = 0;
    std::optional<SqliteStatement> full_;  // the statement of a full batch, kept for the next ones
};

}  // namespace

JsonToSqliteMigrator::JsonToSqliteMigrator(QString dataFolder, AppDatabase& db)
    : dataFolder_(std::move(dataFolder)),
      db_(db)
{}

bool JsonToSqliteMigrator::isLegacyTableFile(const QString& fileName)
{
    // The second test turns away names such as "items.json.old.json", which end like a table file
    // but are copies. Both tests respect letter case.
    return fileName.endsWith(QStringLiteral(".json")) && !fileName.contains(QStringLiteral(".json."));
}

std::optional<QString> JsonToSqliteMigrator::tableNameProblem(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!plain.match(name).hasMatch()) return QStringLiteral("not a valid table name");
    // Table names are compared without regard to letter case by the engine.
    if (name.compare(QLatin1String("migration_state"), Qt::CaseInsensitive) == 0 ||
        name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) {
        return QStringLiteral("a name the database keeps for itself");
    }
    return std::nullopt;
}

std::optional<QString> JsonToSqliteMigrator::tableFileProblem(const QString& path)
{
    QString problem;
    try {
        JsonArrayReader::read(path, [&](JsonArrayReader::Element& element) {
            // Only the first bad record is kept, but reading goes on to the end: a syntax error
            // further down is thrown by the reader and its message is returned instead.
            if (!problem.isEmpty()) return;
            const QString reason = elementProblem(element);
            if (!reason.isEmpty()) problem = QStringLiteral("record %1 is %2").arg(element.index).arg(reason);
        });
    } catch (const JsonText::ParseError& e) {
        return e.message();
    } catch (const JsonArrayReader::CannotRead& e) {
        return e.message();
    }
    if (!problem.isEmpty()) return problem;
    return std::nullopt;
}

std::size_t JsonToSqliteMigrator::maxTables()
{
    const std::size_t cap = capOverride.load();
    // With 30 tables in the manifest the default is 1030.
    return cap ? cap : coreManifest().size() + kExtraTablesAllowed;
}

void JsonToSqliteMigrator::setMaxTables(std::size_t cap) { capOverride = cap; }

// Gives the manifest's tables together with those found as files, so a manifest table without a
// file still gets a line in the report. The set merges names found in both, while tableFiles
// counts files only; that count is what run() holds against the cap.
QStringList JsonToSqliteMigrator::discoverTables(qsizetype* tableFiles) const
{
    std::set<QString> names;
    for (const auto& t : coreManifest()) names.insert(QString::fromStdString(t.name));
    *tableFiles = 0;
    const QDir dir(dataFolder_);
    if (dir.exists()) {
        for (const auto& file : dir.entryList(QDir::Files | QDir::Hidden, QDir::NoSort)) {
            if (!isLegacyTableFile(file)) continue;
            // Cuts the five characters of ".json": "items.json" becomes "items".
            names.insert(file.left(file.size() - 5));
            ++*tableFiles;
        }
    }
    // QString's ordering compares UTF-16 code units, as the report wants.
    return QStringList(names.begin(), names.end());
}

// A missing file and an unusable one both give false; migrateTable tells them apart afterwards by
// looking for the file again.
bool JsonToSqliteMigrator::importFile(const QString& path, TableMigrationResult& result)
{
    if (!QFile::exists(path)) return false;
    return importFiles({path}, result);
}

// Counts and failures are gathered in locals and moved to result only at the end, so a source
// given up half way leaves result as it was for the next source to fill.
bool JsonToSqliteMigrator::importFiles(const QStringList& paths, TableMigrationResult& result)
{
    const std::string name = result.table.toStdString();
    std::vector<RecordFailure> failures;
    long long elements = 0;
    long long imported = 0;
    // Opened at the first record: a file without records leaves the table untouched.
    std::optional<SqliteTransaction> transaction;
    // Declared after the transaction, so on an early return it is destroyed first, its kept
    // statement with it, and the rollback follows.
    std::optional<RowBatches> batches;
    // Only errors of the source are caught here and let the next source be tried. An exception
    // from the database, such as a refused insert, passes through and ends the run.
    try {
        for (const QString& path : paths) {
            // Numbers failures across the pages: if the earlier files held 200 elements, index 3
            // of this one is reported as 203.
            const long long before = elements;
            JsonArrayReader::read(path, [&](JsonArrayReader::Element& element) {
                ++elements;
                const QString reason = elementProblem(element);
                if (!reason.isEmpty()) {
                    failures.push_back(
                        {static_cast<int>(before + static_cast<long long>(element.index)), nullptr, reason});
                    return;
                }
                // The table must exist before it is emptied, and emptying it makes a repeated
                // import replace the rows instead of adding them twice. Both happen inside the
                // transaction, so a later read error brings the old rows back.
                if (!transaction) {
                    transaction.emplace(db_.sql());
                    db_.ensureTable(name);
                    db_.sql().exec("DELETE FROM " + quoteIdentifier(name));
                    batches.emplace(db_, manifestFor(name));
                }
                batches->add(element.value);
                ++imported;
            });
        }
    } catch (const JsonText::ParseError&) {
        return false;  // what was written of this file is rolled back
    } catch (const JsonArrayReader::CannotRead&) {
        return false;
    }
    // Without a single record there is nothing to flush or commit, and rowsInDatabase keeps its 0;
    // an empty array therefore counts as clean. The last partial batch has to go in before the
    // commit.
    if (transaction) {
        batches->flush();
        transaction->commit();
        result.rowsInDatabase =
            db_.sql().query("SELECT COUNT(*) AS c FROM " + quoteIdentifier(name))[0]["c"].get<long long>();
    }
    result.rowsInSource = elements;
    result.rowsMigrated = imported;
    result.failures = std::move(failures);
    return true;
}

// Sources are tried in the order main file, mirror pages, ".json.tmp", ".json.bak", and the first
// that reads to its end wins. Only the last two mark the table as recovered.
TableMigrationResult JsonToSqliteMigrator::migrateTable(const QString& table)
{
    TableMigrationResult result;
    result.table = table;
    // The status stays ok and the counts stay 0, so this does not keep the import from being
    // completed; the failure entry alone makes the table not clean.
    if (const auto problem = tableNameProblem(table)) {
        // A file whose name could not be a table stays where it is, untouched.
        result.failures.push_back(
            {0, nullptr, QStringLiteral("not imported: \"") + table + QStringLiteral(".json\": ") + *problem});
        return result;
    }
    const QDir dir(dataFolder_);
    const QString main = dir.absoluteFilePath(table + QStringLiteral(".json"));
    if (importFile(main, result)) return result;
    // A mirror by pages, once its table's file is gone.
    const TableMirror mirror(dataFolder_);
    const std::string name = table.toStdString();
    const bool byPages = mirror.byPages(name);
    if (byPages && importFiles(mirror.files(name), result)) return result;
    for (const char* suffix : {".json.tmp", ".json.bak"}) {
        if (importFile(dir.absoluteFilePath(table + QString::fromLatin1(suffix)), result)) {
            result.sourceStatus = SourceStatus::recovered;
            return result;
        }
    }
    // Pages that cannot all be read are a table that cannot be read, as its
    // file would be: nothing of it is taken in part.
    result.sourceStatus = QFile::exists(main) || byPages ? SourceStatus::unreadable : SourceStatus::ok;
    // With neither a main file nor pages the table simply has no data: status ok and all counts 0.
    return result;
}

void JsonToSqliteMigrator::persistReport(const MigrationReport& report) const
{
    // A subfolder keeps the reports, which end in ".json" too, out of discoverTables, since that
    // lists only the top of the data folder.
    const QString folder = QDir(dataFolder_).absoluteFilePath(QStringLiteral("migration_reports"));
    if (!QDir().mkpath(folder)) throw PosError(QStringLiteral("Cannot create ") + folder);
    QString stamp = Time::toLocalIso(report.finishedAt);
    // Drops the fraction and what follows it, then the colons, which Windows does not allow in
    // file names, and the dashes: a time part "14:07:09.123" ends as "140709".
    stamp = stamp.left(stamp.indexOf('.')).remove(':').remove('-');
    const QDir dir(folder);
    writeDurably(dir.absoluteFilePath(QStringLiteral("migration_") + stamp + QStringLiteral(".json")),
                 report.toJsonString().toUtf8());
    writeDurably(dir.absoluteFilePath(QStringLiteral("migration_") + stamp + QStringLiteral(".txt")),
                 report.toText().toUtf8());
}

MigrationReport JsonToSqliteMigrator::run()
{
    qsizetype tableFiles = 0;
    const QStringList tables = discoverTables(&tableFiles);
    // Checked before the backup, so a refused folder is left exactly as it was. A count equal to
    // the cap is accepted.
    if (static_cast<std::size_t>(tableFiles) > maxTables()) {
        throw PosError(QStringLiteral("The data folder %1 holds %2 table files, more than the %3 a till can hold; "
                                      "nothing was imported or changed. Move the files that are not tables of "
                                      "this till out of the folder and start again.")
                           .arg(dataFolder_)
                           .arg(tableFiles)
                           .arg(maxTables()));
    }
    MigrationReport report;
    report.startedAt = Clock::now();
    report.dryRun = false;
    // Has to come before the first migrateTable: if the backup throws, no table has been touched.
    report.backupPath = createJsonBackup(dataFolder_);
    for (const auto& table : tables) report.tables.push_back(migrateTable(table));
    // Set before persistReport, which names both report files after it.
    report.finishedAt = Clock::now();
    persistReport(report);
    // Only an unreadable table withholds the state keys. Recovered tables and rejected records
    // still let the import count as completed, with json_migration_clean set to "false".
    bool unreadable = false;
    for (const auto& t : report.tables) unreadable = unreadable || t.sourceStatus == SourceStatus::unreadable;
    if (!unreadable) {
        // Before the import counts as done: a stop in between imports again.
        db_.setMigrationState(QString::fromLatin1(kOpeningStockKey), QString::fromLatin1(kOpeningStockPending));
        db_.setMigrationState(QStringLiteral("json_migration_completed_at"), Time::toLocalIso(report.finishedAt));
        db_.setMigrationState(QStringLiteral("json_migration_clean"),
                              report.clean() ? QStringLiteral("true") : QStringLiteral("false"));
    }
    return report;
}
