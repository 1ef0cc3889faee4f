#pragma once

#include "core/common/json.h"
#include "core/data/core_table.h"
#include "core/data/sqlite_database.h"

#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The core database tesk_core.db: every business table of the manifest (one
// JSON record per row plus its indexed columns) and the migration_state
// key/value table.
class AppDatabase {
public:
    static constexpr int kSchemaVersion = 3;
    static constexpr const char* kFileName = "tesk_core.db";
    // How long a statement waits for a lock another connection holds. The
    // engine lets one connection write at a time, whatever the table, while
    // writers of different tables do not queue for each other in the store: a
    // write waits out another table's long unit (a start-up repair over every
    // product, the import of a year of data) instead of failing with "database
    // is locked" after a few seconds and losing a draft or a sale.
    static constexpr std::chrono::milliseconds kLockWait{120000};

    // Another wait for locks on the connection while it lives (RAII); the
    // usual one comes back after it.
    class LockWait {
    public:
        LockWait(AppDatabase& db, std::chrono::milliseconds wait);
        ~LockWait();
        LockWait(const LockWait&) = delete;
        LockWait& operator=(const LockWait&) = delete;

    private:
        AppDatabase& db_;
    };

    // Creates the folder when missing and opens (or creates, or upgrades) the
    // database in it.
    static std::unique_ptr<AppDatabase> open(const QString& dataFolder);

    void close();
    bool isOpen() const { return db_.isOpen(); }

    // Creates the table of this name's manifest entry and its indexes when missing.
    void ensureTable(const std::string& name);

    // The business tables the file holds (every table but migration_state,
    // the engine's own and the database's own tables: those named after a
    // business table and "__"), by name.
    std::vector<std::string> tableNames();

    std::optional<QString> getMigrationState(const QString& key);
    // Every migration_state pair, by key.
    std::vector<std::pair<QString, QString>> migrationStateEntries();
    void setMigrationState(const QString& key, const QString& value);
    void deleteMigrationState(const QString& key);

    // The row of a record: the record as JSON text, then the indexed columns
    // in manifest order (see encodedColumns). The record is not changed.
    static SqlParams encodeRecord(const CoreTable& table, const Json& record);
    // Column names of an encoded row: "data", then the indexed columns.
    static std::vector<std::string> encodedColumns(const CoreTable& table);
    // The value an indexed column receives for a record field.
    static Json columnValue(const Json& field);
    // The record of a row: its data text parsed; it must be a JSON object.
    static Json decodeRow(const Json& row);
    static Json decodeData(std::string_view dataText);

    SqliteDatabase& sql() { return db_; }

private:
    explicit AppDatabase(SqliteDatabase db) : db_(std::move(db)) {}
    SqliteDatabase db_;
};
