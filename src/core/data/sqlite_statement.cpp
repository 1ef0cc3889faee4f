/*
 * Wraps one prepared SQLite statement: its text is compiled on construction, parameters are bound
 * from JSON values, rows are stepped through, and columns are read back as JSON or raw views. The
 * usual order is bindAll, then step until it returns false, reading columns only after a step that
 * returned true. The object owns the statement handle and finalizes it once, but only borrows the
 * connection, which must outlive it. SQLite failures in preparing, binding and stepping become
 * SqliteError.
 */
#include "core/data/sqlite_statement.h"

#include "core/data/sqlite_error.h"

#include <sqlite3.h>

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : db_(db)
{
    const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        throw SqliteError(rc, std::string(sqlite3_errmsg(db)) + " (" + std::string(sql) + ")");
    }
}

SqliteStatement::~SqliteStatement()
{
    if (stmt_) sqlite3_finalize(stmt_);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept : db_(other.db_), stmt_(other.stmt_)
{
    // Emptying the source leaves one owner, so its destructor does not finalize the handle a
    // second time.
    other.stmt_ = nullptr;
}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept
{
    if (this != &other) {
        if (stmt_) sqlite3_finalize(stmt_);
        db_ = other.db_;
        stmt_ = other.stmt_;
        other.stmt_ = nullptr;
    }
    return *this;
}

void SqliteStatement::check(int rc) const
{
    // The message belongs to the connection's latest call, so check must directly follow the call
    // that gave rc.
    if (rc != SQLITE_OK) throw SqliteError(rc, sqlite3_errmsg(db_));
}

SqliteStatement& SqliteStatement::bindAll(const SqlParams& params)
{
    // SQLite refuses to bind while a statement is mid-run, hence the reset. It keeps old values,
    // so they are cleared separately; a parameter beyond the end of params is then null.
    reset();
    sqlite3_clear_bindings(stmt_);
    for (size_t i = 0; i < params.size(); ++i) bind(static_cast<int>(i + 1), params[i]);
    return *this;
}

SqliteStatement& SqliteStatement::bindText(int index, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's text may go away before the
    // statement runs.
    check(sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, const Json& value)
{
    switch (value.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded:
            check(sqlite3_bind_null(stmt_, index));
            break;
        case Json::value_t::boolean:
            // SQL has no boolean type: true is stored as 1, and column() later returns the integer
            // 1, not true.
            check(sqlite3_bind_int64(stmt_, index, value.get<bool>() ? 1 : 0));
            break;
        case Json::value_t::number_integer:
            check(sqlite3_bind_int64(stmt_, index, value.get<long long>()));
            break;
        case Json::value_t::number_unsigned:
            check(sqlite3_bind_int64(stmt_, index, static_cast<sqlite3_int64>(value.get<unsigned long long>())));
            break;
        case Json::value_t::number_float:
            check(sqlite3_bind_double(stmt_, index, value.get<double>()));
            break;
        case Json::value_t::string: {
            const auto& s = value.get_ref<const std::string&>();
            bindText(index, s);
            break;
        }
        case Json::value_t::binary: {
            const auto& b = value.get_binary();
            check(sqlite3_bind_blob64(stmt_, index, b.data(), b.size(), SQLITE_TRANSIENT));
            break;
        }
        case Json::value_t::object:
        case Json::value_t::array:
            throw SqliteError(SQLITE_MISMATCH, "a map or list cannot be bound as an SQL value");
    }
    return *this;
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The statement must be reset before it can be used again.
    const std::string msg = sqlite3_errmsg(db_);
    // Code and message are both taken before the reset, which can change the connection's error
    // state.
    const int code = sqlite3_extended_errcode(db_);
    sqlite3_reset(stmt_);
    throw SqliteError(code, msg);
}

void SqliteStatement::run()
{
    while (step()) {}
}

void SqliteStatement::reset() { sqlite3_reset(stmt_); }

int SqliteStatement::columnCount() const { return sqlite3_column_count(stmt_); }

std::string SqliteStatement::columnName(int i) const
{
    const char* name = sqlite3_column_name(stmt_, i);
    return name ? std::string(name) : std::string();
}

bool SqliteStatement::columnIsNull(int i) const { return sqlite3_column_type(stmt_, i) == SQLITE_NULL; }

std::string_view SqliteStatement::columnText(int i) const
{
    // The view points into SQLite's own memory and ends with the next step, reset or finalize.
    // Null and empty text both give an empty view; columnIsNull tells them apart.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    if (!text) return {};
    return std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, i)));
}

long long SqliteStatement::columnInt(int i) const { return sqlite3_column_int64(stmt_, i); }

Json SqliteStatement::column(int i) const
{
    switch (sqlite3_column_type(stmt_, i)) {
        case SQLITE_INTEGER:
            return Json(static_cast<long long>(sqlite3_column_int64(stmt_, i)));
        case SQLITE_FLOAT:
            return Json(sqlite3_column_double(stmt_, i));
        case SQLITE_TEXT:
            return Json(std::string(columnText(i)));
        case SQLITE_BLOB: {
            const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, i));
            const int n = sqlite3_column_bytes(stmt_, i);
            return Json::binary(std::vector<std::uint8_t>(p, p + n));
        }
        default:
            return Json(nullptr);
    }
}

Json SqliteStatement::row() const
{
    Json out = Json::object();
    const int n = columnCount();
    // Columns sharing a name collapse into one key and the last wins: two columns "id" holding 1
    // and 2 give {"id": 2}.
    for (int i = 0; i < n; ++i) out[columnName(i)] = column(i);
    return out;
}
