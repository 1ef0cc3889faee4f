/*
 * Decides whether a data folder still needs its legacy tables imported into the database. A
 * recorded completion ends the run at once, and a folder without legacy entries is recorded as a
 * fresh install. Otherwise the migrator runs, its report is logged, and an unreadable table stops
 * the start with an exception.
 */
#include "core/data/import_decision.h"

#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/app_database.h"
#include "core/data/json_to_sqlite_migrator.h"
#include "core/data/table_mirror.h"

#include <QDir>

void ImportDecision::run(const QString& dataFolder, AppDatabase& db)
{
    if (db.getMigrationState(QStringLiteral("json_migration_completed_at"))) return;
    bool legacy = false;
    // A table may be present as a file or as a pages folder, and one of either, hidden ones
    // included, is enough to require the import.
    for (const auto& info :
         QDir(dataFolder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        legacy = legacy || (info.isFile() ? JsonToSqliteMigrator::isLegacyTableFile(info.fileName())
                                          : TableMirror::isPagesFolder(info.fileName()));
    if (!legacy) {
        // This is the key tested at the top, so the next run returns without listing the folder.
        db.setMigrationState(QStringLiteral("json_migration_completed_at"), Time::nowLocalIso());
        db.setMigrationState(QStringLiteral("json_migration_clean"), QStringLiteral("fresh_install"));
        return;
    }
    const MigrationReport report = JsonToSqliteMigrator(dataFolder, db).run();
    Log::info(report.toText());
    // Collected in full before throwing, so that one message names every unreadable table.
    QStringList unreadable;
    for (const auto& t : report.tables) {
        if (t.sourceStatus == SourceStatus::unreadable) unreadable << t.table;
    }
    if (!unreadable.isEmpty()) {
        throw PosError(QStringLiteral("JSON → SQLite migration could not read table(s) ") +
                       unreadable.join(QStringLiteral(", ")) +
                       QStringLiteral(" and no recovery copy was usable. Data is preserved (backup: ") +
                       report.backupPath.value_or(QString()) +
                       QStringLiteral("). Refusing to continue with partial data — restore or repair the listed "
                                      ".json files and restart."));
    }
}
