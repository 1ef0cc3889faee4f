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

std::string SqliteRecordRepository::updateSql() const
{
    std::string sql = "UPDATE " + quotedName_ + " SET ";
    const auto columns = AppDatabase::encodedColumns(table_);
    for (size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + quoteIdentifier(columns[i]) + " = ?";
    return sql + " WHERE pk = ?";
}

int SqliteRecordRepository::bindRecord(SqliteStatement& statement, const Json& record, std::string_view dataText) const
{
    statement.reset();
    statement.bindText(1, dataText);
    int index = 2;
    for (const auto& c : table_.columns) {
        const auto it = record.find(c.name);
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
    // The texts are taken first, so that a large table is decoded on several threads.
    std::vector<std::string> texts;
    forEachData([&](std::string_view text) { texts.emplace_back(text); });
    std::vector<Json> records(texts.size());
    Parallel::forRanges(texts.size(), kRecordsPerThread, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            records[i] = AppDatabase::decodeData(texts[i]);
            std::string().swap(texts[i]);
        }
    });
    return records;
}

void SqliteRecordRepository::forEachData(const std::function<void(std::string_view)>& fn)
{
    SqliteStatement st = db_.sql().prepare("SELECT data FROM " + quotedName_ + " ORDER BY pk");
    while (st.step()) fn(st.columnText(0));
}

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

bool SqliteRecordRepository::updateById(long long id, const Json& fields)
{
    auto& db = db_.sql();
    return db.transaction([&] {
        SqliteStatement find = db.prepare("SELECT pk, data FROM " + quotedName_ + " WHERE id = ? LIMIT 2");
        find.bindAll({id});
        if (!find.step()) return false;
        const long long pk = find.columnInt(0);
        Json record = AppDatabase::decodeData(find.columnText(1));
        find.reset();
        if (fields.is_object()) {
            for (const auto& [key, value] : fields.items()) record[key] = value;
        }
        record["id"] = id;
        SqliteStatement update = db.prepare(updateSql());
        const int next = bindRecord(update, record, record.dump());
        update.bind(next, Json(pk));
        update.run();
        return true;
    });
}
