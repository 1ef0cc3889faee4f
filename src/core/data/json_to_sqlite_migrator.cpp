#include "core/data/json_to_sqlite_migrator.h"

#include "core/common/atomic_file.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/app_database.h"
#include "core/data/json_backup.h"
#include "core/data/sqlite_record_repository.h"
#include "core/data/table_manifest.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <set>

namespace {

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

// The parsed array of a file, or a discarded value when the file is unusable.
Json readUsable(const QString& path)
{
    QFile f(path);
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) return Json(Json::value_t::discarded);
    const QByteArray bytes = f.readAll();
    if (bytes.trimmed().isEmpty()) return Json(Json::value_t::discarded);
    Json parsed = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array()) return Json(Json::value_t::discarded);
    return parsed;
}

void writeDurably(const QString& path, const QByteArray& bytes)
{
    try {
        AtomicFile::write(path, bytes);
    } catch (const AtomicFile::WriteError& e) {
        throw PosError(QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + e.reason());
    }
}

}  // namespace

JsonToSqliteMigrator::JsonToSqliteMigrator(QString dataFolder, AppDatabase& db)
    : dataFolder_(std::move(dataFolder)),
      db_(db)
{}

bool JsonToSqliteMigrator::isLegacyTableFile(const QString& fileName)
{
    return fileName.endsWith(QStringLiteral(".json")) && !fileName.contains(QStringLiteral(".json."));
}

bool JsonToSqliteMigrator::isSafeTableName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    return plain.match(name).hasMatch();
}

QStringList JsonToSqliteMigrator::discoverTables() const
{
    std::set<QString> names;
    for (const auto& t : coreManifest()) names.insert(QString::fromStdString(t.name));
    const QDir dir(dataFolder_);
    if (dir.exists()) {
        for (const auto& info : dir.entryInfoList(QDir::Files | QDir::Hidden)) {
            const QString file = info.fileName();
            if (isLegacyTableFile(file)) names.insert(file.left(file.size() - 5));
        }
    }
    // QString's ordering compares UTF-16 code units, as the report wants.
    return QStringList(names.begin(), names.end());
}

JsonToSqliteMigrator::Source JsonToSqliteMigrator::readSource(const QString& table) const
{
    const QDir dir(dataFolder_);
    const QString main = dir.absoluteFilePath(table + QStringLiteral(".json"));
    Json records = readUsable(main);
    if (!records.is_discarded()) return {std::move(records), SourceStatus::ok};
    for (const char* suffix : {".json.tmp", ".json.bak"}) {
        records = readUsable(dir.absoluteFilePath(table + QString::fromLatin1(suffix)));
        if (!records.is_discarded()) return {std::move(records), SourceStatus::recovered};
    }
    return {Json::array(), QFile::exists(main) ? SourceStatus::unreadable : SourceStatus::ok};
}

TableMigrationResult JsonToSqliteMigrator::migrateTable(const QString& table)
{
    TableMigrationResult result;
    result.table = table;
    if (!isSafeTableName(table)) {
        // A file whose name could not be a table stays where it is, untouched.
        result.failures.push_back(
            {0, nullptr,
             QStringLiteral("not imported: \"") + table + QStringLiteral(".json\" is not a valid table name")});
        return result;
    }
    Source source = readSource(table);
    result.sourceStatus = source.status;
    result.rowsInSource = static_cast<long long>(source.records.size());
    std::vector<Json> records;
    records.reserve(source.records.size());
    for (size_t i = 0; i < source.records.size(); ++i) {
        Json& element = source.records[i];
        if (element.is_object()) {
            records.push_back(std::move(element));
        } else {
            result.failures.push_back({static_cast<int>(i), nullptr,
                                       QStringLiteral("not a JSON object: ") + QString::fromLatin1(kindName(element))});
        }
    }
    result.rowsMigrated = static_cast<long long>(records.size());
    if (records.empty()) return result;

    const std::string name = table.toStdString();
    db_.ensureTable(name);
    SqliteRecordRepository(db_, manifestFor(name)).replaceAll(records);
    result.rowsInDatabase =
        db_.sql().query("SELECT COUNT(*) AS c FROM " + quoteIdentifier(name))[0]["c"].get<long long>();
    return result;
}

void JsonToSqliteMigrator::persistReport(const MigrationReport& report) const
{
    const QString folder = QDir(dataFolder_).absoluteFilePath(QStringLiteral("migration_reports"));
    if (!QDir().mkpath(folder)) throw PosError(QStringLiteral("Cannot create ") + folder);
    QString stamp = Time::toLocalIso(report.finishedAt);
    stamp = stamp.left(stamp.indexOf('.')).remove(':').remove('-');
    const QDir dir(folder);
    writeDurably(dir.absoluteFilePath(QStringLiteral("migration_") + stamp + QStringLiteral(".json")),
                 report.toJsonString().toUtf8());
    writeDurably(dir.absoluteFilePath(QStringLiteral("migration_") + stamp + QStringLiteral(".txt")),
                 report.toText().toUtf8());
}

MigrationReport JsonToSqliteMigrator::run()
{
    MigrationReport report;
    report.startedAt = Clock::now();
    report.dryRun = false;
    report.backupPath = createJsonBackup(dataFolder_);
    for (const auto& table : discoverTables()) report.tables.push_back(migrateTable(table));
    report.finishedAt = Clock::now();
    persistReport(report);
    bool unreadable = false;
    for (const auto& t : report.tables) unreadable = unreadable || t.sourceStatus == SourceStatus::unreadable;
    if (!unreadable) {
        db_.setMigrationState(QStringLiteral("json_migration_completed_at"), Time::toLocalIso(report.finishedAt));
        db_.setMigrationState(QStringLiteral("json_migration_clean"),
                              report.clean() ? QStringLiteral("true") : QStringLiteral("false"));
    }
    return report;
}
