/*
 * Dumps the database to JSON files for a backup. write() opens one read transaction, streams each
 * table's stored texts into an array file and then writes the migration_state keys as one object.
 * A file that cannot be opened or closed properly throws PosError and ends the export.
 */
#include "core/data/table_export.h"

#include "core/common/json.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/data/app_database.h"
#include "core/data/sqlite_read_transaction.h"
#include "core/data/sqlite_record_repository.h"
#include "core/data/table_manifest.h"
#include "core/data/table_mirror.h"

#include <QFile>

namespace {

void openForWriting(QFile& out)
{
    if (!out.open(QIODevice::WriteOnly))
        throw PosError(QStringLiteral("Cannot write ") + out.fileName() + QStringLiteral(": ") + out.errorString());
}

void finishFile(QFile& out)
{
    // Bytes still buffered are written by close(), so the error is looked at after it; a full disk
    // may show only here.
    out.close();
    if (out.error() != QFileDevice::NoError)
        throw PosError(QStringLiteral("Cannot write ") + out.fileName() + QStringLiteral(": ") + out.errorString());
}

qint64 writeTable(AppDatabase& db, const std::string& table, const QString& path)
{
    QFile out(path);
    openForWriting(out);
    qint64 count = 0;
    out.write("[", 1);
    SqliteRecordRepository(db, manifestFor(table)).forEachData([&](std::string_view text) {
        // The comma goes before every record but the first: an empty table gives [] and two
        // records give [a,b].
        if (count++ > 0) out.write(",", 1);
        out.write(text.data(), static_cast<qint64>(text.size()));
    });
    out.write("]", 1);
    finishFile(out);
    return count;
}

void writeMigrationState(AppDatabase& db, const QString& path)
{
    Json state = Json::object();
    for (const auto& [key, value] : db.migrationStateEntries()) state[key.toStdString()] = value;
    QFile out(path);
    openForWriting(out);
    const std::string text = state.dump();
    out.write(text.data(), static_cast<qint64>(text.size()));
    finishFile(out);
}

}  // namespace

std::vector<TableExport::Table> TableExport::write(AppDatabase& db, const QString& folder, const QString& stateFile)
{
    const TableMirror mirrors(folder);
    std::vector<Table> tables;
    SqliteReadTransaction read(db.sql());
    for (const std::string& name : db.tableNames()) {
        Table table{name, mirrors.mirrorPath(name), 0};
        table.rows = writeTable(db, name, table.file);
        tables.push_back(std::move(table));
    }
    writeMigrationState(db, stateFile);
    // The files are complete by now, so a failure to end the read is logged and the tables are
    // still returned.
    try {
        read.end();
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Could not end the backup's read of the database: ") + QString::fromUtf8(e.what()));
    }
    return tables;
}
