/*
 * Stores records as JSON text in a table's data column, with chosen fields copied into columns
 * that SQL can filter and sort by. Inserts and updates pass through bindRecord, which fills the
 * text and the copies together, while whole records are read back from the text alone. Column
 * names given by callers are checked against the table's own before they enter a statement.
 * filterSql builds the conditions for paging, counting and totals; it appends its parameters in
 * the order of its markers, so its callers must place theirs to match.
 */
#include "core/data/sqlite_record_repository.h"

#include "core/common/parallel.h"
#include "core/common/pos_error.h"
#include "core/data/app_database.h"
#include "core/data/record_ids.h"

#include <algorithm>

SqliteRecordRepository::SqliteRecordRepository(AppDatabase& db, CoreTable table)
    : db_(db),
      table_(std::move(table)),
      quotedName_(quoteIdentifier(table_.name))
{
    hasUniqueColumn_ =
        std::any_of(table_.columns.begin(), table_.columns.end(), [](const IndexedColumn& c) { return c.unique; });
}

// The column order of AppDatabase::encodedColumns has to be the order in which bindRecord binds:
// the data text first, then table_.columns. A table with two indexed columns gets three markers.
std::string SqliteRecordRepository::insertSql() const
{
    std::string columns;
    std::string marks;
    for (const auto& name : AppDatabase::encodedColumns(table_)) {
        if (!columns.empty()) {
            columns += ", ";
            marks += ", ";
        }
        columns += quoteIdentifier(name);
        marks += "?";
    }
    return "INSERT INTO " + quotedName_ + " (" + columns + ") VALUES (" + marks + ")";
}

// Sets the same columns in the same order as insertSql and ends with one more marker for pk. With
// two indexed columns the data text is parameter 1, the columns are 2 and 3, and pk is 4, the
// index bindRecord returns.
std::string SqliteRecordRepository::updateSql() const
{
    std::string sql = "UPDATE " + quotedName_ + " SET ";
    const auto columns = AppDatabase::encodedColumns(table_);
    for (size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + quoteIdentifier(columns[i]) + " = ?";
    return sql + " WHERE pk = ?";
}

// Fills the parameters shared by insertSql and updateSql and returns the index after the last one,
// where an update binds its pk. dataText must be the text of this same record, or the columns
// would describe something other than what is read back.
int SqliteRecordRepository::bindRecord(SqliteStatement& statement, const Json& record, std::string_view dataText) const
{
    statement.reset();
    statement.bindText(1, dataText);
    int index = 2;
    for (const auto& c : table_.columns) {
        const auto it = record.find(c.name);
        // A field the record lacks is bound as null, so an update also clears the value that the
        // record's former state left in the column.
        statement.bind(index++, it == record.end() ? Json(nullptr) : AppDatabase::columnValue(*it));
    }
    return index;
}

namespace {

// Records encoded or decoded per thread at least: below this a thread would
// cost more than it saves.
constexpr size_t kRecordsPerThread = 256;

}  // namespace

std::vector<Json> SqliteRecordRepository::readAll()
{
    SqliteStatement st = db_.sql().prepare("SELECT data FROM " + quotedName_ + " ORDER BY pk");
    return decodeAll(st);
}

std::vector<Json> SqliteRecordRepository::decodeAll(SqliteStatement& st)
{
    // Each row is decoded as it is stepped to, on the calling thread: the
    // decoder outruns the threads a split would start, whose first large
    // allocations cost more than the decoding they take over.
    std::vector<Json> records;
    while (st.step()) records.push_back(AppDatabase::decodeData(st.columnText(0)));
    return records;
}

void SqliteRecordRepository::forEachData(const std::function<void(std::string_view)>& fn)
{
    SqliteStatement st = db_.sql().prepare("SELECT data FROM " + quotedName_ + " ORDER BY pk");
    while (st.step()) fn(st.columnText(0));
}

void SqliteRecordRepository::forEachData(long long from, long long to, const std::function<void(std::string_view)>& fn)
{
    SqliteStatement st = db_.sql().prepare("SELECT data FROM " + quotedName_ + " WHERE pk >= ? AND pk < ? ORDER BY pk");
    st.bindAll({Json(from), Json(to)});
    while (st.step()) fn(st.columnText(0));
}

long long SqliteRecordRepository::largestPk()
{
    SqliteStatement st = db_.sql().prepare("SELECT coalesce(max(pk), 0) FROM " + quotedName_);
    return st.step() ? st.columnInt(0) : 0;
}

// Skips the gaps deleted rows leave in pk: with rows 3 and 9, asking from 4 gives 9 and asking
// from 10 gives nothing.
std::optional<long long> SqliteRecordRepository::firstPkFrom(long long from)
{
    SqliteStatement st = db_.sql().prepare("SELECT min(pk) FROM " + quotedName_ + " WHERE pk >= ?");
    st.bindAll({Json(from)});
    if (!st.step() || st.columnIsNull(0)) return std::nullopt;
    return st.columnInt(0);
}

// Each range writes only the slots of its own indexes in a vector that already has its full size,
// so the threads need no lock. The callers encode before they open a transaction, so a record that
// is not an object is refused before any row changes.
std::vector<std::string> SqliteRecordRepository::encodeData(const std::vector<Json>& records)
{
    std::vector<std::string> texts(records.size());
    Parallel::forRanges(records.size(), kRecordsPerThread, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            if (!records[i].is_object()) throw PosError(QStringLiteral("A record must be a JSON object"));
            texts[i] = records[i].dump();
        }
    });
    return texts;
}

void SqliteRecordRepository::replaceAll(const std::vector<Json>& records) { replaceAll(records, encodeData(records)); }

// Compares stored rows with the list by text, from the start and from the end, and changes only
// the stretch between. dataTexts[i] must be the text of records[i]. Stored A, B, C, D under pk 1
// to 4 and a list A, X, D keep pk 1 and 4, write X into pk 2 and delete pk 3. Afterwards the order
// by pk must be the order of the list.
void SqliteRecordRepository::replaceAll(const std::vector<Json>& records, const std::vector<std::string>& dataTexts)
{
    const size_t n = records.size();
    auto& db = db_.sql();
    db.transaction([&] {
        // The stored rows that already match the list from its start stay.
        size_t prefix = 0;
        long long firstChanged = 0;
        bool oldRowsLeft = false;
        {
            SqliteStatement scan = db.prepare("SELECT pk, data FROM " + quotedName_ + " ORDER BY pk");
            while (scan.step()) {
                if (prefix < n && scan.columnText(1) == dataTexts[prefix]) {
                    ++prefix;
                    continue;
                }
                firstChanged = scan.columnInt(0);
                oldRowsLeft = true;
                break;
            }
        }

        // The rest of the stored rows, and how many of them match the list from its end.
        std::vector<long long> rest;
        size_t suffix = 0;
        if (oldRowsLeft) {
            SqliteStatement scan =
                db.prepare("SELECT pk, data FROM " + quotedName_ + " WHERE pk >= ? ORDER BY pk DESC");
            scan.bindAll({firstChanged});
            bool matching = true;
            while (scan.step()) {
                rest.push_back(scan.columnInt(0));
                // The bound n - prefix keeps a list entry from being matched twice: with A, A
                // stored and a list of one A, the prefix takes the entry and the second row is
                // left for deletion.
                if (matching && suffix < n - prefix && scan.columnText(1) == dataTexts[n - 1 - suffix]) {
                    ++suffix;
                } else {
                    matching = false;
                }
            }
            std::reverse(rest.begin(), rest.end());
        }

        size_t oldMiddle = rest.size() - suffix;
        size_t newMiddle = n - prefix - suffix;
        // New rows can only go after every stored row; rows replaced in place
        // could clash on a unique column half-way, so those tables drop their
        // changed rows before adding the new ones.
        const bool inPlace = !hasUniqueColumn_;
        // Gives up the matching end when rows must be added before it. Stored A, C and a list A,
        // B, C start with oldMiddle 0 and newMiddle 1; they become 1 and 2, so B overwrites C's
        // row and C is added after it.
        if (suffix > 0 && (newMiddle > oldMiddle || (!inPlace && newMiddle > 0))) {
            oldMiddle += suffix;
            newMiddle += suffix;
            suffix = 0;
        }

        const size_t updates = inPlace ? std::min(oldMiddle, newMiddle) : 0;
        if (updates > 0) {
            SqliteStatement update = db.prepare(updateSql());
            for (size_t i = 0; i < updates; ++i) {
                const int next = bindRecord(update, records[prefix + i], dataTexts[prefix + i]);
                update.bind(next, Json(rest[i]));
                update.run();
            }
        }
        if (oldMiddle > updates) {
            // The rows to drop follow each other in pk order.
            db.execute("DELETE FROM " + quotedName_ + " WHERE pk >= ? AND pk <= ?",
                       {rest[updates], rest[oldMiddle - 1]});
        }
        if (newMiddle > updates) {
            SqliteStatement insert = db.prepare(insertSql());
            for (size_t i = prefix + updates; i < prefix + newMiddle; ++i) {
                bindRecord(insert, records[i], dataTexts[i]);
                insert.run();
            }
        }
    });
}

// Works on a copy, fills in an id where RecordIds asks for one, and returns the id stored. Finding
// the largest id and inserting share one transaction, which takes the write lock at its start, so
// no other connection can take the same id in between.
long long SqliteRecordRepository::insert(const Json& record)
{
    if (!record.is_object()) throw PosError(QStringLiteral("A record must be a JSON object"));
    auto& db = db_.sql();
    return db.transaction([&] {
        Json row = record;
        if (RecordIds::needsId(record)) {
            SqliteStatement st = db.prepare("SELECT MAX(id) AS max_id FROM " + quotedName_);
            const Json largest = st.step() && !st.columnIsNull(0) ? st.column(0) : Json();
            row["id"] = RecordIds::afterLargest(largest, table_.name);
        }
        const Json& id = row["id"];
        if (!id.is_number_integer()) {
            throw PosError(QStringLiteral("The id of a record must be an integer, not ") +
                           QString::fromStdString(id.dump()));
        }
        SqliteStatement insert = db.prepare(insertSql());
        bindRecord(insert, row, row.dump());
        insert.run();
        return id.get<long long>();
    });
}

// Lays the given fields over the stored record and leaves the others as they are: {a: 1, b: 2}
// with fields {a: 3} becomes {a: 3, b: 2}. A null is stored as null instead of removing the key.
// Returns false, writing nothing, when no row has the id.
bool SqliteRecordRepository::updateById(long long id, const Json& fields)
{
    auto& db = db_.sql();
    return db.transaction([&] {
        auto row = firstRowOf(id);
        if (!row) return false;
        Json& record = row->second;
        if (fields.is_object()) {
            for (const auto& [key, value] : fields.items()) record[key] = value;
        }
        // Set after the merge, so an id among the fields cannot move the record to another id.
        record["id"] = id;
        SqliteStatement update = db.prepare(updateSql());
        const int next = bindRecord(update, record, record.dump());
        update.bind(next, Json(row->first));
        update.run();
        return true;
    });
}

// Gives the quoted name when the table has the column and throws otherwise. Names cannot be bound
// as parameters, so a caller's text has to be matched before it becomes part of a statement.
std::string SqliteRecordRepository::indexedColumn(std::string_view column) const
{
    for (const auto& c : table_.columns) {
        if (c.name == column) return quoteIdentifier(c.name);
    }
    throw PosError(QStringLiteral("%1 is not an indexed column of %2")
                       .arg(QString::fromUtf8(column.data(), static_cast<qsizetype>(column.size())),
                            QString::fromStdString(table_.name)));
}

const ListedColumn* SqliteRecordRepository::listedColumn(std::string_view column) const
{
    const auto found = std::find_if(table_.listed.begin(), table_.listed.end(),
                                    [&](const ListedColumn& c) { return c.name == column; });
    return found == table_.listed.end() ? nullptr : &*found;
}

std::optional<Json> SqliteRecordRepository::findById(long long id)
{
    auto row = firstRowOf(id);
    if (!row) return std::nullopt;
    return std::move(row->second);
}

// Of several rows with one id, the one with the lowest pk counts. Its pk comes along so that
// updateById and replaceById can write to that very row.
std::optional<std::pair<long long, Json>> SqliteRecordRepository::firstRowOf(long long id)
{
    SqliteStatement find =
        db_.sql().prepare("SELECT pk, data FROM " + quotedName_ + " WHERE id = ? ORDER BY pk LIMIT 1");
    find.bindAll({id});
    if (!find.step()) return std::nullopt;
    return std::make_pair(find.columnInt(0), AppDatabase::decodeData(find.columnText(1)));
}

// A value bound as null finds nothing, since = is not true for null in SQL; the same holds for any
// and count by column.
std::vector<Json> SqliteRecordRepository::where(std::string_view column, const Json& value)
{
    SqliteStatement st =
        db_.sql().prepare("SELECT data FROM " + quotedName_ + " WHERE " + indexedColumn(column) + " = ? ORDER BY pk");
    st.bindAll({AppDatabase::columnValue(value)});
    return decodeAll(st);
}

std::vector<Json> SqliteRecordRepository::between(std::string_view column, const Json& from, const Json& to)
{
    const std::string name = indexedColumn(column);
    SqliteStatement st = db_.sql().prepare("SELECT data FROM " + quotedName_ + " WHERE " + name + " >= ? AND " + name +
                                           " <= ? ORDER BY pk");
    st.bindAll({AppDatabase::columnValue(from), AppDatabase::columnValue(to)});
    return decodeAll(st);
}

// Reads single values by JSON path without decoding whole records. A record with two array
// elements gives two rows, each with the record's values first and then the element's; one with an
// empty array gives none. With an empty arrayPath there is one row per record and elementPaths is
// ignored.
std::vector<std::vector<Json>> SqliteRecordRepository::fieldsWhere(std::string_view column, const Json& value,
                                                                   const std::vector<std::string>& recordPaths,
                                                                   const std::string& arrayPath,
                                                                   const std::vector<std::string>& elementPaths)
{
    const bool perElement = !arrayPath.empty();
    // Must be filled in the order of the markers in the statement: record paths, element paths,
    // the array path, the compared value, and the array path once more.
    SqlParams params;
    std::string fields;
    const auto addFields = [&](const std::vector<std::string>& paths, const char* source) {
        for (const std::string& path : paths) {
            fields += (fields.empty() ? "" : ", ") + std::string("json_extract(") + source + ", ?)";
            params.emplace_back(path);
        }
    };
    addFields(recordPaths, "r.data");
    if (perElement) addFields(elementPaths, "e.value");
    if (fields.empty()) throw PosError(QStringLiteral("No fields asked for"));
    std::string sql = "SELECT " + fields + " FROM " + quotedName_ + " r";
    if (perElement) {
        sql += ", json_each(r.data, ?) e";
        params.emplace_back(arrayPath);
    }
    sql += " WHERE r." + indexedColumn(column) + " = ?";
    params.push_back(AppDatabase::columnValue(value));
    if (perElement) {
        // json_each also walks an object's members and yields a single row for a plain value, so
        // the type is tested to let through real arrays only.
        sql += " AND json_type(r.data, ?) = 'array'";
        params.emplace_back(arrayPath);
    }
    sql += perElement ? " ORDER BY r.pk, e.key" : " ORDER BY r.pk";
    SqliteStatement st = db_.sql().prepare(sql);
    st.bindAll(params);
    const int width = static_cast<int>(recordPaths.size() + (perElement ? elementPaths.size() : 0));
    std::vector<std::vector<Json>> rows;
    while (st.step()) {
        std::vector<Json> row;
        row.reserve(static_cast<std::size_t>(width));
        for (int i = 0; i < width; ++i) row.push_back(st.column(i));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<Json> SqliteRecordRepository::whereListed(std::string_view listed, const Json& value)
{
    const ListedColumn* column = listedColumn(listed);
    if (!column) {
        throw PosError(QStringLiteral("%1 is not a listed column of %2")
                           .arg(QString::fromUtf8(listed.data(), static_cast<qsizetype>(listed.size())),
                                QString::fromStdString(table_.name)));
    }
    SqliteStatement st =
        db_.sql().prepare("SELECT data FROM " + quotedName_ + " WHERE pk IN (SELECT pk FROM " +
                          quoteIdentifier(table_.listedTable(*column)) + " WHERE value = ?) ORDER BY pk");
    st.bindAll({AppDatabase::columnValue(value)});
    return decodeAll(st);
}

std::size_t SqliteRecordRepository::count()
{
    SqliteStatement st = db_.sql().prepare("SELECT COUNT(*) FROM " + quotedName_);
    return st.step() ? static_cast<std::size_t>(st.columnInt(0)) : 0;
}

bool SqliteRecordRepository::any()
{
    SqliteStatement st = db_.sql().prepare("SELECT 1 FROM " + quotedName_ + " LIMIT 1");
    return st.step();
}

bool SqliteRecordRepository::any(std::string_view column, const Json& value)
{
    SqliteStatement st =
        db_.sql().prepare("SELECT 1 FROM " + quotedName_ + " WHERE " + indexedColumn(column) + " = ? LIMIT 1");
    st.bindAll({AppDatabase::columnValue(value)});
    return st.step();
}

std::size_t SqliteRecordRepository::count(std::string_view column, const Json& value)
{
    SqliteStatement st =
        db_.sql().prepare("SELECT COUNT(*) FROM " + quotedName_ + " WHERE " + indexedColumn(column) + " = ?");
    st.bindAll({AppDatabase::columnValue(value)});
    return st.step() ? static_cast<std::size_t>(st.columnInt(0)) : 0;
}

namespace {

// A record key of letters, digits and "_", or a PosError "<key> is not <what>".
void requirePlainKey(std::string_view key, const char* what)
{
    const bool plainKey = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
    if (!plainKey) {
        throw PosError(
            QStringLiteral("%1 is not %2")
                .arg(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())), QString::fromLatin1(what)));
    }
}

}  // namespace

// Sums a field straight from the stored JSON, over the rows whose column equals value. Only JSON
// numbers count: the text "12" adds nothing. The path is used twice in the statement but bound
// once, through the numbered marker ?1.
double SqliteRecordRepository::sum(std::string_view column, const Json& value, std::string_view field)
{
    requirePlainKey(field, "a field that can be summed");
    // TOTAL is 0.0 over no rows and passes over the NULL of a non-number.
    SqliteStatement st = db_.sql().prepare(
        "SELECT TOTAL(CASE WHEN json_type(data, ?1) IN ('integer', 'real') THEN json_extract(data, ?1) END) FROM " +
        quotedName_ + " WHERE " + indexedColumn(column) + " = ?2");
    st.bindAll({"$." + std::string(field), AppDatabase::columnValue(value)});
    if (!st.step()) return 0.0;
    const Json total = st.column(0);
    return total.is_number() ? total.get<double>() : 0.0;
}

long long SqliteRecordRepository::largestId()
{
    // Through the id index; text ids sort above numbers in SQL, so they are left out.
    SqliteStatement st =
        db_.sql().prepare("SELECT MAX(id) FROM " + quotedName_ + " WHERE typeof(id) IN ('integer', 'real')");
    if (!st.step() || st.columnIsNull(0)) return 0;
    const Json max = st.column(0);
    if (max.is_number_integer()) return std::max(0LL, max.get<long long>());
    return std::max(0LL, RecordIds::wholePart(max.get<double>()));
}

// Adds the records as they are, assigning no ids, unlike insert. They go in together or not at
// all, and an empty list opens no transaction.
void SqliteRecordRepository::append(const std::vector<Json>& records)
{
    if (records.empty()) return;
    const std::vector<std::string> texts = encodeData(records);
    db_.sql().transaction([&] {
        SqliteStatement insert = db_.sql().prepare(insertSql());
        for (std::size_t i = 0; i < records.size(); ++i) {
            bindRecord(insert, records[i], texts[i]);
            insert.run();
        }
    });
}

// Stores the record in place of the old one, so fields it lacks are gone: {a: 1, b: 2} replaced by
// {a: 3} keeps no b, where updateById would. The id argument wins over an id in the record.
bool SqliteRecordRepository::replaceById(long long id, const Json& record)
{
    if (!record.is_object()) throw PosError(QStringLiteral("A record must be a JSON object"));
    return db_.sql().transaction([&] {
        const auto row = firstRowOf(id);
        if (!row) return false;
        Json stored = record;
        stored["id"] = id;
        SqliteStatement update = db_.sql().prepare(updateSql());
        const int next = bindRecord(update, stored, stored.dump());
        update.bind(next, Json(row->first));
        update.run();
        return true;
    });
}

// Removes each row with the id, not just the first one as the updates touch, and returns how many
// there were.
std::size_t SqliteRecordRepository::deleteById(long long id)
{
    return static_cast<std::size_t>(db_.sql().execute("DELETE FROM " + quotedName_ + " WHERE id = ?", {id}));
}

// Deletes the rows that have a value in presentColumn and an id outside keptIds; rows where that
// column is null stay. With an empty keptIds, every row with a value there goes.
std::size_t SqliteRecordRepository::deleteUnkept(std::string_view presentColumn, const std::vector<long long>& keptIds)
{
    const std::string column = indexedColumn(presentColumn);
    auto& db = db_.sql();
    return db.transaction([&] {
        // A temporary table, private to this connection, frees the ids from the limit on
        // parameters of one statement. It lasts beyond the transaction, so it is emptied before
        // and after use.
        db.execute("CREATE TEMP TABLE IF NOT EXISTS vaxel_kept_ids (id INTEGER PRIMARY KEY)");
        db.execute("DELETE FROM temp.vaxel_kept_ids");
        SqliteStatement keep = db.prepare("INSERT OR IGNORE INTO temp.vaxel_kept_ids (id) VALUES (?)");
        for (const long long id : keptIds) {
            keep.reset();
            keep.bind(1, Json(id));
            keep.run();
        }
        // A null id is tested apart, since null NOT IN a list with entries is null and the row
        // would stay.
        const int removed =
            db.execute("DELETE FROM " + quotedName_ + " WHERE " + column +
                       " IS NOT NULL AND (id IS NULL OR id NOT IN (SELECT id FROM temp.vaxel_kept_ids))");
        db.execute("DELETE FROM temp.vaxel_kept_ids");
        return static_cast<std::size_t>(removed);
    });
}

namespace {

// The SQL comparison of a condition; OneOf and the null tests are written apart.
const char* comparisonOf(RecordCondition::Op op)
{
    switch (op) {
        case RecordCondition::Op::Equal:
            return " = ?";
        // IS NOT counts a row without a value as different from the one asked for, where <> would
        // drop it.
        case RecordCondition::Op::NotEqual:
            return " IS NOT ?";
        case RecordCondition::Op::Less:
            return " < ?";
        case RecordCondition::Op::AtMost:
            return " <= ?";
        case RecordCondition::Op::Greater:
            return " > ?";
        case RecordCondition::Op::AtLeast:
            return " >= ?";
        default:
            return nullptr;
    }
}

}  // namespace

// Joins conditions and searches with AND into one term for WHERE, and appends their values to
// params in marker order. walked, when given, receives the columns the term tests, except those of
// searches answered by the text index; an empty name stands for a listed column, whose values lie
// in a table of their own.
std::string SqliteRecordRepository::filterSql(const std::vector<RecordCondition>& where,
                                              const std::vector<RecordSearch>& searches, SqlParams& params,
                                              std::vector<std::string>* walked) const
{
    const auto walk = [walked](const std::string& column) {
        if (walked) walked->push_back(column);
    };
    std::vector<std::string> terms;
    // A listed column matches a record when one of its list items does: through
    // the column's index for a narrow condition, else row by row as the page
    // walks its order.
    const auto listedTerm = [&](const ListedColumn& listed, bool narrow, const std::string& test) {
        const std::string index = quoteIdentifier(table_.listedTable(listed));
        if (narrow) return quotedName_ + ".pk IN (SELECT pk FROM " + index + " WHERE " + test + ")";
        return "EXISTS (SELECT 1 FROM " + index + " WHERE " + index + ".pk = " + quotedName_ + ".pk AND " + test + ")";
    };
    for (const RecordCondition& condition : where) {
        if (const ListedColumn* listed = listedColumn(condition.column)) {
            if (condition.op == RecordCondition::Op::Equal) {
                walk({});
                terms.push_back(listedTerm(*listed, condition.narrow, "value = ?"));
                params.push_back(AppDatabase::columnValue(condition.value));
                continue;
            }
            throw PosError(QStringLiteral("A listed column is only compared for equality"));
        }
        walk(condition.column);
        // A unary plus keeps SQLite from choosing the column's index.
        std::string column = condition.narrow ? std::string() : std::string("+");
        column += indexedColumn(condition.column);
        switch (condition.op) {
            case RecordCondition::Op::IsNull:
                terms.push_back(column + " IS NULL");
                break;
            case RecordCondition::Op::NotNull:
                terms.push_back(column + " IS NOT NULL");
                break;
            case RecordCondition::Op::OneOf: {
                if (!condition.value.is_array() || condition.value.empty()) {
                    terms.emplace_back("0");
                    break;
                }
                std::string marks;
                for (const Json& value : condition.value) {
                    marks += marks.empty() ? "?" : ", ?";
                    params.push_back(AppDatabase::columnValue(value));
                }
                terms.push_back(column + " IN (" + marks + ")");
                break;
            }
            default:
                terms.push_back(column + comparisonOf(condition.op));
                params.push_back(AppDatabase::columnValue(condition.value));
        }
    }
    for (const RecordSearch& search : searches) {
        if (search.text.empty()) continue;
        if (search.columns.empty()) throw PosError(QStringLiteral("A search names no column"));
        const QString folded = QString::fromStdString(search.text).toLower();
        if (std::optional<std::string> term = textIndexTerm(search, folded)) {
            terms.push_back(std::move(*term));
            continue;
        }
        const std::string text = folded.toStdString();
        // The columns of one search are alternatives, each with its own marker bound to the same
        // text. The brackets around them are needed because AND binds tighter than OR.
        std::string any;
        for (const std::string& name : search.columns) {
            const ListedColumn* listed = listedColumn(name);
            walk(listed ? std::string() : name);
            any +=
                (any.empty() ? "" : " OR ") + (listed ? listedTerm(*listed, false, "vaxel_contains(value, ?)")
                                                      : std::string("vaxel_contains(") + indexedColumn(name) + ", ?)");
            params.emplace_back(text);
        }
        terms.push_back("(" + any + ")");
    }
    // A term that holds for every row lets the callers write WHERE in front without a case for an
    // empty filter.
    if (terms.empty()) return "1";
    std::string sql;
    for (const std::string& term : terms) sql += (sql.empty() ? "" : " AND ") + term;
    return sql;
}

// Tries to answer a search by asking the text indexes while the caller's statement is still being
// built. Nothing returned means that the caller must test row by row; otherwise the term is 0 for
// no match or a test against the full list of matching pks.
std::optional<std::string> SqliteRecordRepository::textIndexTerm(const RecordSearch& search,
                                                                 const QString& folded) const
{
    if (table_.searched.empty()) return std::nullopt;
    for (const std::string& column : search.columns) {
        if (std::find(table_.searched.begin(), table_.searched.end(), column) == table_.searched.end())
            return std::nullopt;
    }
    // The index finds texts of three letters or more; a listed column's
    // entries are kept one to a line, which a text holding a line break could span.
    if (folded.toUcs4().size() < 3 || folded.contains(QLatin1Char('\n'))) return std::nullopt;
    // The phrase: the text as it stands, its quotes doubled.
    std::string phrase = "\"";
    // Inside the outer quotes the index reads operators and signs as plain text; the text 5"x
    // becomes "5""x".
    for (const char c : folded.toStdString()) {
        if (c == '"') phrase.push_back('"');
        phrase.push_back(c);
    }
    phrase.push_back('"');
    // Each column's own index is asked once, in one statement, for at most
    // kFewTextMatches of its rows: the probe's rows are the term's own, not
    // looked up again by each statement of the page (a phrase of common
    // letters reads long lists of an index however few rows hold it).
    std::string sql;
    // Each part carries its column's number, so the rows can be counted by column. The limit sits
    // in an inner SELECT because a LIMIT after UNION ALL would cut the combined rows.
    for (std::size_t i = 0; i < search.columns.size(); ++i) {
        const std::string index = quoteIdentifier(table_.textTable(search.columns[i]));
        sql += (i ? " UNION ALL SELECT " : "SELECT ") + std::to_string(i) +
               ", found FROM (SELECT rowid AS found FROM " + index + " WHERE " + index + " MATCH ?1 LIMIT ?2)";
    }
    SqliteStatement probe = db_.sql().prepare(sql);
    probe.bindAll({phrase, kFewTextMatches});
    std::vector<long long> rows;
    std::vector<long long> perColumn(search.columns.size(), 0);
    while (probe.step()) {
        // A column that reaches the limit may have more rows than were read, so the list could be
        // incomplete and the search is left to the row-by-row test.
        if (++perColumn[static_cast<std::size_t>(probe.columnInt(0))] >= kFewTextMatches) return std::nullopt;
        rows.push_back(probe.columnInt(1));
    }
    // A row may hold the phrase in more than one column.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.size() >= static_cast<std::size_t>(kFewTextMatches)) return std::nullopt;
    if (rows.empty()) return std::string("0");
    std::string list;
    for (const long long row : rows) list += (list.empty() ? "" : ", ") + std::to_string(row);
    return quotedName_ + ".pk IN (" + list + ")";
}

// The order column has to come first in the index, or walking it would not give the page's order,
// and every walked column has to be in it. Ordering by date with name walked accepts an index on
// date, name, code but not one on name, date.
std::optional<std::string> SqliteRecordRepository::walkIndex(const std::string& orderColumn,
                                                             const std::vector<std::string>& walked) const
{
    if (walked.empty()) return std::nullopt;
    for (const IndexedTogether& together : table_.together) {
        const auto& columns = together.columns;
        if (columns.empty() || columns.front() != orderColumn) continue;
        const bool holdsAll = std::all_of(walked.begin(), walked.end(), [&](const std::string& column) {
            return std::find(columns.begin(), columns.end(), column) != columns.end();
        });
        if (holdsAll) return together.indexName(table_.name);
    }
    return std::nullopt;
}

// Reads up to limit records in the order of one column, with pk deciding between equal values,
// starting after the cursor if there is one. Rows with and without an order value are read by
// separate statements until the page is full. next is set only when a further row was seen, so its
// absence means the end.
RecordPage SqliteRecordRepository::page(const RecordPageQuery& query)
{
    if (query.limit == 0) return {};
    const std::string order = indexedColumn(query.orderBy);
    SqlParams filterParams;
    std::vector<std::string> walked;
    const std::string filter = filterSql(query.where, query.searches, filterParams, &walked);
    // A search that walks the rows reads the index that holds what it tests,
    // and a row itself only once it matches; a walk without a search keeps to
    // the order column's own index, which serves it as well.
    // A narrow condition finds its few rows through its own index instead.
    const bool narrow =
        std::any_of(query.where.begin(), query.where.end(), [](const RecordCondition& c) { return c.narrow; });
    const bool searchWalks = !narrow && std::any_of(walked.begin(), walked.end(), [&](const std::string& column) {
        return std::any_of(query.searches.begin(), query.searches.end(), [&](const RecordSearch& search) {
            return std::find(search.columns.begin(), search.columns.end(), column) != search.columns.end();
        });
    });
    const std::optional<std::string> walkThrough = searchWalks ? walkIndex(query.orderBy, walked) : std::nullopt;
    // INDEXED BY is an order, not a hint: preparing fails if the index does not exist or cannot be
    // used. So the indexes in table_.together must have been created under the names indexName
    // gives.
    const std::string from =
        quotedName_ + (walkThrough ? " INDEXED BY " + quoteIdentifier(*walkThrough) : std::string());
    const char* direction = query.descending ? " DESC" : " ASC";
    const char* beyond = query.descending ? " < " : " > ";

    // SQL sorts nulls first. The rows with a value and those without are read
    // apart, each through the order index from the cursor on, so that a late
    // page seeks to its place instead of stepping over the pages before it.
    const std::optional<Json> cursorValue =
        query.after ? std::optional<Json>(AppDatabase::columnValue(query.after->value)) : std::nullopt;
    const bool cursorIsNull = cursorValue && cursorValue->is_null();
    struct Segment {
        bool nulls;
        bool fromCursor;
    };
    std::vector<Segment> segments;
    if (query.descending) {
        // Descending order puts the nulls last. A cursor at value 5 reads the values from there
        // and then all nulls; a null cursor reads only the nulls beyond its pk.
        if (!cursorIsNull) segments.push_back({false, cursorValue.has_value()});
        segments.push_back({true, cursorIsNull});
    } else {
        // Ascending order puts the nulls first. A cursor at value 5 is past them and skips that
        // part; a null cursor finishes the nulls and then reads the values from their start.
        if (!cursorValue || cursorIsNull) segments.push_back({true, cursorIsNull});
        segments.push_back({false, cursorValue && !cursorIsNull});
    }

    RecordPage page;
    RecordPageCursor last;
    for (const Segment& segment : segments) {
        SqlParams params = filterParams;
        std::string sql = "SELECT pk, " + order + ", data FROM " + from + " WHERE " + filter + " AND " + order +
                          (segment.nulls ? " IS NULL" : " IS NOT NULL");
        if (segment.fromCursor) {
            if (segment.nulls) {
                sql += std::string(" AND pk") + beyond + "?";
                params.push_back(query.after->pk);
            } else {
                // Compares value and pk as a pair, so equal values are neither repeated nor
                // skipped: ascending from (5, 12) comes (5, 13), then (6, 1).
                sql += " AND (" + order + ", pk)" + beyond + "(?, ?)";
                params.insert(params.end(), {*cursorValue, query.after->pk});
            }
        }
        sql += " ORDER BY " + order + direction + ", pk" + direction + " LIMIT ?";
        // One row more than fits tells whether another page follows. With a limit of 10 and 4
        // records read, 7 rows are asked for; with the page already full, 1 is still asked for.
        params.push_back(static_cast<long long>(query.limit - page.records.size()) + 1);
        SqliteStatement st = db_.sql().prepare(sql);
        st.bindAll(params);
        while (st.step()) {
            if (page.records.size() == query.limit) {
                // The cursor is the last record kept, not the extra row, since the next page
                // starts strictly after it.
                page.next = last;
                break;
            }
            last = RecordPageCursor{st.column(1), st.columnInt(0)};
            page.records.push_back(AppDatabase::decodeData(st.columnText(2)));
        }
        if (page.next) break;
    }
    return page;
}

std::size_t SqliteRecordRepository::countMatching(const std::vector<RecordCondition>& where,
                                                  const std::vector<RecordSearch>& searches)
{
    SqlParams params;
    SqliteStatement st =
        db_.sql().prepare("SELECT COUNT(*) FROM " + quotedName_ + " WHERE " + filterSql(where, searches, params));
    st.bindAll(params);
    return st.step() ? static_cast<std::size_t>(st.columnInt(0)) : 0;
}

// all counts each matching row, texts only those whose value is a text: three rows with "paid" and
// two with null give all = 5 and texts = {paid: 3}.
ColumnCounts SqliteRecordRepository::countMatchingBy(const std::vector<RecordCondition>& where, std::string_view column)
{
    SqlParams params;
    // A unary plus keeps SQLite from walking the grouped column's index in
    // place of the conditions' own.
    SqliteStatement st = db_.sql().prepare("SELECT +" + indexedColumn(column) + ", COUNT(*) FROM " + quotedName_ +
                                           " WHERE " + filterSql(where, {}, params) + " GROUP BY 1");
    st.bindAll(params);
    ColumnCounts counts;
    while (st.step()) {
        const auto n = static_cast<std::size_t>(st.columnInt(1));
        counts.all += n;
        const Json value = st.column(0);
        if (value.is_string()) counts.texts[value.get<std::string>()] += n;
    }
    return counts;
}

double SqliteRecordRepository::sumMatching(const std::vector<RecordCondition>& where,
                                           const std::vector<RecordSearch>& searches, std::string_view column)
{
    SqlParams params;
    SqliteStatement st = db_.sql().prepare("SELECT TOTAL(" + indexedColumn(column) + ") FROM " + quotedName_ +
                                           " WHERE " + filterSql(where, searches, params));
    st.bindAll(params);
    if (!st.step()) return 0.0;
    const Json total = st.column(0);
    return total.is_number() ? total.get<double>() : 0.0;
}

// Adds up the items in a list member of the matching records, grouped by the text of groupBy, and
// returns the groups with the largest quantities. Two items of group a, 2 at price 5 and 1 at
// price 4, give quantity 3 and amount 14. An item without the group member falls under the empty
// text; one without a price adds to the quantity but not to the amount.
std::vector<ListedTotal> SqliteRecordRepository::listedTotals(const ListedTotalsQuery& query)
{
    for (const std::string* member : {&query.list, &query.groupBy, &query.quantity, &query.price})
        requirePlainKey(*member, "a list member that can be summed");
    if (query.limit == 0) return {};
    const auto path = [](const std::string& key) { return Json("$.\"" + key + "\""); };
    // The records are chosen first, so that the conditions' columns stay apart
    // from those of the list's items.
    SqlParams params{path(query.groupBy), path(query.quantity), path(query.quantity), path(query.price)};
    const std::string chosen = filterSql(query.where, {}, params);
    params.push_back(path(query.list));
    params.emplace_back(static_cast<long long>(query.limit));
    // Rows whose data is not valid JSON and list items that are not objects are passed over.
    // Groups of equal quantity are ordered by their text, so the limit cuts at the same place each
    // time.
    SqliteStatement st = db_.sql().prepare(
        "SELECT COALESCE(CAST(json_extract(item.value, ?) AS TEXT), '') AS grp, "
        "TOTAL(json_extract(item.value, ?)) AS quantity, "
        "TOTAL(json_extract(item.value, ?) * json_extract(item.value, ?)) AS amount FROM (SELECT data FROM " +
        quotedName_ + " WHERE " + chosen +
        " AND json_valid(data)) AS r, json_each(r.data, ?) AS item WHERE item.type = 'object' "
        "GROUP BY grp ORDER BY quantity DESC, grp LIMIT ?");
    st.bindAll(params);
    std::vector<ListedTotal> totals;
    while (st.step()) {
        const std::string_view group = st.columnText(0);
        const Json quantity = st.column(1);
        const Json amount = st.column(2);
        totals.push_back(ListedTotal{std::string(group), quantity.is_number() ? quantity.get<double>() : 0.0,
                                     amount.is_number() ? amount.get<double>() : 0.0});
    }
    return totals;
}
