#include "core/data/sqlite_record_repository.h"

#include "core/common/pos_error.h"
#include "core/data/app_database.h"

SqliteRecordRepository::SqliteRecordRepository(AppDatabase& db, CoreTable table)
    : db_(db), table_(std::move(table)), quotedName_(quoteIdentifier(table_.name))
{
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

std::vector<Json> SqliteRecordRepository::readAll()
{
    SqliteStatement st = db_.sql().prepare("SELECT data FROM " + quotedName_ + " ORDER BY pk");
    std::vector<Json> records;
    while (st.step()) records.push_back(AppDatabase::decodeData(st.columnText(0)));
    return records;
}

void SqliteRecordRepository::replaceAll(const std::vector<Json>& records)
{
    auto& db = db_.sql();
    db.transaction([&] {
        db.exec("DELETE FROM " + quotedName_);
        SqliteStatement insert = db.prepare(insertSql());
        for (const auto& record : records) {
            insert.bindAll(AppDatabase::encodeRecord(table_, record));
            insert.run();
        }
    });
}

namespace {

bool isMissingId(const Json& record)
{
    const auto it = record.find("id");
    if (it == record.end() || it->is_null()) return true;
    if (it->is_number_integer()) return it->get<long long>() == 0;
    if (it->is_number_float()) return it->get<double>() == 0.0;
    return false;
}

}  // namespace

long long SqliteRecordRepository::insert(const Json& record)
{
    if (!record.is_object()) throw PosError(QStringLiteral("A record must be a JSON object"));
    auto& db = db_.sql();
    return db.transaction([&] {
        Json row = record;
        if (isMissingId(record)) {
            SqliteStatement st = db.prepare("SELECT MAX(id) AS max_id FROM " + quotedName_);
            long long next = 1;
            if (st.step() && !st.columnIsNull(0)) {
                const Json max = st.column(0);
                if (max.is_number_integer()) {
                    next = max.get<long long>() + 1;
                } else if (max.is_number_float()) {
                    next = static_cast<long long>(max.get<double>()) + 1;
                } else {
                    throw PosError(QStringLiteral("The stored ids of ") + QString::fromStdString(table_.name) +
                                   QStringLiteral(" are not numbers"));
                }
            }
            row["id"] = next;
        }
        const Json& id = row["id"];
        if (!id.is_number_integer()) {
            throw PosError(QStringLiteral("The id of a record must be an integer, not ") +
                           QString::fromStdString(id.dump()));
        }
        SqliteStatement insert = db.prepare(insertSql());
        insert.bindAll(AppDatabase::encodeRecord(table_, row));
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
        std::string sql = "UPDATE " + quotedName_ + " SET ";
        const auto columns = AppDatabase::encodedColumns(table_);
        for (size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + quoteIdentifier(columns[i]) + " = ?";
        sql += " WHERE pk = ?";
        SqlParams params = AppDatabase::encodeRecord(table_, record);
        params.emplace_back(pk);
        db.execute(sql, params);
        return true;
    });
}
