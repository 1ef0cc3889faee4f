#include "core/data/sqlite_database.h"

#include "core/data/sqlite_error.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <sqlite3.h>
#include <string>
#include <string_view>

std::string quoteIdentifier(std::string_view name)
{
    std::string out;
    out.reserve(name.size() + 2);
    out.push_back('"');
    for (char c : name) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

namespace {

// vaxel_fold(x): a text in lower case as QString::toLower makes it, so that a
// search folds Arabic and accented letters as the screens do (SQLite's own
// lower() folds ASCII only); any other value is returned as it is.
void foldTextFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    if (sqlite3_value_type(values[0]) != SQLITE_TEXT) {
        sqlite3_result_value(context, values[0]);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    const int size = sqlite3_value_bytes(values[0]);
    // Plain ASCII, which most stored names, numbers and codes are, folds as
    // Qt folds it (A to Z become a to z, nothing else changes) without the
    // round trip through UTF-16: a search's walk folds every row it passes.
    bool ascii = true;
    bool upper = false;
    for (int i = 0; i < size && ascii; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        ascii = c < 0x80;
        upper = upper || (c >= 'A' && c <= 'Z');
    }
    if (ascii && !upper) {
        sqlite3_result_value(context, values[0]);
        return;
    }
    if (ascii) {
        std::string folded(text, static_cast<std::size_t>(size));
        for (char& c : folded) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        sqlite3_result_text(context, folded.data(), size, SQLITE_TRANSIENT);
        return;
    }
    const QByteArray folded = QString::fromUtf8(text, size).toLower().toUtf8();
    sqlite3_result_text(context, folded.constData(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

// vaxel_contains(x, text): whether x, folded as vaxel_fold folds it, holds
// text (already folded) anywhere: what vaxel_fold(x) LIKE '%text%' answers,
// with the text's wildcards taken as letters, without making the folded copy
// of x or matching a pattern. A null x gives null, as LIKE does; a number is
// read as its text.
void containsFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    if (sqlite3_value_type(values[0]) == SQLITE_NULL || sqlite3_value_type(values[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    const auto size = static_cast<std::size_t>(sqlite3_value_bytes(values[0]));
    const auto* wanted = reinterpret_cast<const char*>(sqlite3_value_text(values[1]));
    const std::string_view needle(wanted, static_cast<std::size_t>(sqlite3_value_bytes(values[1])));
    const std::string_view haystack(text, size);
    if (std::all_of(haystack.begin(), haystack.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        // Plain ASCII folds A to Z only; a folded text holds no capitals.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        const auto found = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                                       [&](char a, char b) { return lower(a) == b; });
        sqlite3_result_int(context, found != haystack.end() || needle.empty() ? 1 : 0);
        return;
    }
    const QByteArray folded = QString::fromUtf8(text, static_cast<qsizetype>(size)).toLower().toUtf8();
    sqlite3_result_int(context,
                       std::string_view(folded.constData(), static_cast<std::size_t>(folded.size())).find(needle) !=
                               std::string_view::npos
                           ? 1
                           : 0);
}

}  // namespace

SqliteDatabase::~SqliteDatabase() { close(); }

SqliteDatabase::SqliteDatabase(SqliteDatabase&& other) noexcept : db_(other.db_), path_(std::move(other.path_))
{
    other.db_ = nullptr;
}

SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& other) noexcept
{
    if (this != &other) {
        close();
        db_ = other.db_;
        path_ = std::move(other.path_);
        other.db_ = nullptr;
    }
    return *this;
}

SqliteDatabase SqliteDatabase::openPlain(const QString& path)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
        if (db) sqlite3_close_v2(db);
        throw SqliteError(rc, "cannot open database " + path.toStdString() + ": " + msg);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_create_function_v2(db, "vaxel_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, foldTextFunction,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "vaxel_contains", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, containsFunction,
                               nullptr, nullptr, nullptr);
    return SqliteDatabase(db, path);
}

SqliteDatabase SqliteDatabase::open(const QString& path, const SqliteOpenOptions& options)
{
    SqliteDatabase db = openPlain(path);
    if (options.onConfigure) options.onConfigure(db);
    const int current = db.userVersion();
    if (current == 0) {
        db.transaction([&] {
            if (options.onCreate) options.onCreate(db, options.version);
            db.setUserVersion(options.version);
        });
    } else if (current < options.version) {
        db.transaction([&] {
            if (options.onUpgrade) options.onUpgrade(db, current, options.version);
            db.setUserVersion(options.version);
        });
    }
    return db;
}

void SqliteDatabase::close()
{
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

void SqliteDatabase::exec(const std::string& sql)
{
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const std::string msg = err ? err : sqlite3_errmsg(db_);
        sqlite3_free(err);
        throw SqliteError(sqlite3_extended_errcode(db_), msg);
    }
}

int SqliteDatabase::execute(const std::string& sql, const SqlParams& params)
{
    SqliteStatement st(db_, sql);
    st.bindAll(params);
    st.run();
    return sqlite3_changes(db_);
}

std::vector<Json> SqliteDatabase::query(const std::string& sql, const SqlParams& params)
{
    SqliteStatement st(db_, sql);
    st.bindAll(params);
    std::vector<Json> rows;
    while (st.step()) rows.push_back(st.row());
    return rows;
}

SqliteStatement SqliteDatabase::prepare(const std::string& sql) { return SqliteStatement(db_, sql); }

long long SqliteDatabase::lastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

int SqliteDatabase::userVersion()
{
    SqliteStatement st(db_, "PRAGMA user_version");
    return st.step() ? static_cast<int>(st.columnInt(0)) : 0;
}

void SqliteDatabase::setUserVersion(int version) { exec("PRAGMA user_version = " + std::to_string(version)); }

bool SqliteDatabase::tableExists(const std::string& name)
{
    // Looked up by name in the engine's schema, not by a scan of sqlite_master,
    // so that the cost does not grow with the number of tables.
    return !query("SELECT 1 FROM pragma_table_info(?, 'main') LIMIT 1", {name}).empty();
}
