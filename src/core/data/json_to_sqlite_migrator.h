#pragma once

#include "core/common/json.h"
#include "core/data/migration_report.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>

class AppDatabase;

// Moves the records of the legacy <table>.json files of the data folder into
// the core database, once: archive first, one transaction per table, then the
// report files and the state keys. Each file is read one record at a time and
// its records go to the table in batches, so a table of any size needs no
// more memory than its largest record, and a table costs the same whatever
// the number of tables. An import that read every table leaves
// kOpeningStockKey at kOpeningStockPending: the stock area then records the
// imported on-hand quantities as opening moves (OpeningStock).
class JsonToSqliteMigrator {
public:
    static constexpr const char* kOpeningStockKey = "json_migration_opening_stock";
    static constexpr const char* kOpeningStockPending = "pending";

    JsonToSqliteMigrator(QString dataFolder, AppDatabase& db);

    // Refuses (PosError) before anything is written when the folder holds
    // more table files than maxTables.
    MigrationReport run();

    // <table>.json at the top of the data folder (not its .tmp / .bak copies).
    static bool isLegacyTableFile(const QString& fileName);
    // Why a name taken from a file cannot be a table: it must be a plain word
    // and not a name the database keeps for itself (migration_state, and any
    // name the engine reserves, sqlite_...). None when it can.
    static std::optional<QString> tableNameProblem(const QString& name);
    // Why a table file cannot be imported whole: it is not one JSON array, or
    // an element is not a JSON object or nests too deep. None when it is a
    // sound list of records.
    static std::optional<QString> tableFileProblem(const QString& path);

    // How many table files a data folder or a backup may bring: the tables of
    // the manifest and a generous margin for tables of other names.
    static std::size_t maxTables();
    // Tests: a lower cap; 0 brings back the default.
    static void setMaxTables(std::size_t cap);

private:
    QStringList discoverTables(qsizetype* tableFiles) const;
    TableMigrationResult migrateTable(const QString& table);
    // Imports one source file of the table; false, with nothing changed, when
    // the file is missing or unusable.
    bool importFile(const QString& path, TableMigrationResult& result);
    // The same for the files of one source read one after the other (the
    // pages of a mirror by pages), all or nothing.
    bool importFiles(const QStringList& paths, TableMigrationResult& result);
    void persistReport(const MigrationReport& report) const;

    QString dataFolder_;
    AppDatabase& db_;
};
