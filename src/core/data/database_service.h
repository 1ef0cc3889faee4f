#pragma once

#include "core/common/json.h"
#include "core/data/sqlite_database.h"

#include <QString>
#include <mutex>
#include <vector>

// The legacy database vaxel_pos.db, kept apart from the core database. In use
// are its vendor prices (product_supplierinfo) and the older event outbox
// (outbox_events); products, product_variants, product_categories and
// sync_log are created and upgraded with it and otherwise left alone.
//
// Threads: any thread; the calls share one connection and run one at a time.
class DatabaseService {
public:
    static constexpr int kSchemaVersion = 5;
    static constexpr const char* kFileName = "vaxel_pos.db";

    // The graph's (see SharedInstance), for the registrations of the areas.
    static DatabaseService& instance();

    // A service over vaxel_pos.db in the given folder; an empty folder means
    // AppPaths::legacyDbDir(), taken when the database is first opened.
    explicit DatabaseService(QString folder = QString());
    DatabaseService(const DatabaseService&) = delete;
    DatabaseService& operator=(const DatabaseService&) = delete;

    // The open database, opened (created or upgraded) on first use. A failed
    // opening is logged and rethrown; the next use tries again.
    SqliteDatabase& database();
    // Runs fn(SqliteDatabase&) on the open database while holding the
    // service's lock, so that callers of several threads take turns; returns
    // what fn returns.
    template <typename Fn>
    decltype(auto) withDatabase(Fn&& fn)
    {
        std::lock_guard lock(mutex_);
        return fn(openedLocked());
    }
    void close();

    // Every vendor price of a product template, in the database's order.
    std::vector<Json> getProductSupplierInfo(long long productTmplId);
    // Without an id (or with a null one) inserts the row and returns its new
    // id; otherwise updates the row of that id and returns the number of rows
    // changed. Only the table's own columns are written; other keys are
    // ignored.
    long long saveProductSupplierInfo(const Json& row);
    // Makes these rows the template's whole list of vendor prices, in one
    // transaction: its stored rows are deleted and each row is inserted with
    // a new id and the template's id. On failure nothing changes and the
    // error reaches the caller. Returns the new ids, in order.
    std::vector<long long> replaceProductSupplierInfo(long long productTmplId, const std::vector<Json>& rows);
    // Deletes the row of that id; returns the number of rows deleted.
    int deleteProductSupplierInfo(long long id);

private:
    // The open database; the caller holds mutex_.
    SqliteDatabase& openedLocked();
    void initDatabase();
    static void createTables(SqliteDatabase& db);
    static void upgrade(SqliteDatabase& db, int oldVersion);
    static void createOutboxTables(SqliteDatabase& db);
    static void addColumnIfMissing(SqliteDatabase& db, const std::string& table, const std::string& column,
                                   const std::string& type);

    QString folder_;
    std::mutex mutex_;
    SqliteDatabase db_;
};
