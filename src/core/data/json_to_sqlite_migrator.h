#pragma once

#include "core/common/json.h"
#include "core/data/migration_report.h"

#include <QString>
#include <QStringList>

class AppDatabase;

// Moves the records of the legacy <table>.json files of the data folder into
// the core database, once: archive first, one transaction per table, then the
// report files and the state keys.
class JsonToSqliteMigrator {
public:
    JsonToSqliteMigrator(QString dataFolder, AppDatabase& db);

    MigrationReport run();

    // <table>.json at the top of the data folder (not its .tmp / .bak copies).
    static bool isLegacyTableFile(const QString& fileName);
    // A table name taken from a file name must be a plain word.
    static bool isSafeTableName(const QString& name);

private:
    struct Source {
        Json records = Json::array();
        SourceStatus status = SourceStatus::ok;
    };
    QStringList discoverTables() const;
    Source readSource(const QString& table) const;
    TableMigrationResult migrateTable(const QString& table);
    void persistReport(const MigrationReport& report) const;

    QString dataFolder_;
    AppDatabase& db_;
};
