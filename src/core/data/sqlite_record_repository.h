#pragma once

#include "core/common/json.h"
#include "core/data/core_table.h"
#include "core/data/record_page.h"
#include "core/data/sqlite_statement.h"

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class AppDatabase;

// Row-level access to one business table of the core database. It keeps no
// cache; every writing call is one transaction.
class SqliteRecordRepository {
public:
    SqliteRecordRepository(AppDatabase& db, CoreTable table);

    const CoreTable& table() const { return table_; }

    // Every record, in insertion order.
    std::vector<Json> readAll();
    // Makes the table hold exactly these records, in this order; on any
    // failure the table keeps its former rows. Rows that already hold their
    // record in its place are left alone, so a write that appends, changes or
    // removes a few records touches only those rows.
    void replaceAll(const std::vector<Json>& records);
    // The same with the records' JSON texts already made (dataTexts[i] is the
    // text of records[i], see encodeData).
    void replaceAll(const std::vector<Json>& records, const std::vector<std::string>& dataTexts);

    // The JSON text of each record, as stored in the data column; fails when
    // a record is not an object or has no JSON form.
    static std::vector<std::string> encodeData(const std::vector<Json>& records);
    // Stores one new record and returns its id; a missing, null or zero id
    // becomes the largest stored id plus one.
    long long insert(const Json& record);
    // Merges the fields into the stored record of this id; false when none.
    bool updateById(long long id, const Json& fields);

    // Row-level reads through the indexed columns. A column that the table's
    // manifest entry does not index is refused. Results are in storage order.
    // The first record whose id is this id.
    std::optional<Json> findById(long long id);
    std::vector<Json> where(std::string_view column, const Json& value);
    // The records whose column lies in [from, to] (dates: ISO texts compare in time order).
    std::vector<Json> between(std::string_view column, const Json& from, const Json& to);
    // Fields of the records whose column holds the value, read by SQLite
    // without decoding the records: one row per record (storage order) with
    // the values at recordPaths; with an arrayPath, one row per element of the
    // array there instead (array order), the record's values followed by the
    // element's at elementPaths. Paths are JSON paths ("$.state", "$.lines[0]"),
    // bound as parameters; a missing field is null, an object or array its text.
    std::vector<std::vector<Json>> fieldsWhere(std::string_view column, const Json& value,
                                               const std::vector<std::string>& recordPaths,
                                               const std::string& arrayPath = {},
                                               const std::vector<std::string>& elementPaths = {});
    std::size_t count();
    // Whether any row is stored (one row read, LIMIT 1).
    bool any();
    // Whether any row's column equals the value (one row read through the
    // column's index, LIMIT 1).
    bool any(std::string_view column, const Json& value);
    std::size_t count(std::string_view column, const Json& value);
    // The sum of the records' top-level field over the records whose column
    // equals the value, 0 when none; a field that is missing or not a number
    // adds nothing. The field is a key of letters, digits and "_" (any other
    // is refused); it is read from each matching record, so the cost follows
    // the number of matches, found through the column's index.
    double sum(std::string_view column, const Json& value, std::string_view field);
    // The records one of whose list items holds the value under a listed
    // column of the manifest entry (each record once), through that column's
    // index; any other name is refused.
    std::vector<Json> whereListed(std::string_view listed, const Json& value);
    // One page in the order of an indexed column, through its index: the
    // conditions, searches and cursor are bound parameters, the column names
    // are checked against the manifest entry. Only the page's rows are decoded.
    RecordPage page(const RecordPageQuery& query);
    // The number of records that meet the conditions and searches.
    std::size_t countMatching(const std::vector<RecordCondition>& where, const std::vector<RecordSearch>& searches);
    // Those records counted by the value of an indexed column (see
    // ColumnCounts), in one statement: a narrow condition finds them through
    // its index, the column is only read.
    ColumnCounts countMatchingBy(const std::vector<RecordCondition>& where, std::string_view column);
    // The sum of an indexed column over those records, 0 when none (a null adds nothing).
    double sumMatching(const std::vector<RecordCondition>& where, const std::vector<RecordSearch>& searches,
                       std::string_view column);
    // The groups of ListedTotalsQuery, read by SQLite from the stored records
    // without decoding them here.
    std::vector<ListedTotal> listedTotals(const ListedTotalsQuery& query);
    // The largest numeric id stored (a fractional one counts by its whole
    // part); 0 when none. Ids that are not numbers are not counted.
    long long largestId();
    // The data texts of every row, in storage order, undecoded, one row at a
    // time, so that a table of any size is never held in memory.
    void forEachData(const std::function<void(std::string_view dataText)>& fn);
    // The same for the rows whose pk lies in [from, to).
    void forEachData(long long from, long long to, const std::function<void(std::string_view dataText)>& fn);
    // The largest pk stored; 0 when none.
    long long largestPk();
    // The smallest pk stored at or after from; none when there is none.
    std::optional<long long> firstPkFrom(long long from);

    // Row-level writes, each one transaction (or a savepoint of the caller's).
    // Appends the records after every stored row, as given (ids included).
    void append(const std::vector<Json>& records);
    // Replaces the first record of this id by the record, whose id becomes
    // this id; false when none.
    bool replaceById(long long id, const Json& record);
    // Removes every record of this id; the number removed.
    std::size_t deleteById(long long id);
    // Removes every record whose indexed column holds a value (not null) and
    // whose id is not one of keptIds; the number removed. The ids go through
    // a temporary table of this connection, one bound parameter per insert,
    // so any number of them stays within the engine's limit on parameters.
    std::size_t deleteUnkept(std::string_view presentColumn, const std::vector<long long>& keptIds);

private:
    std::string insertSql() const;
    // The quoted name of an indexed column; refuses any other name.
    std::string indexedColumn(std::string_view column) const;
    // The listed column of that name; none for any other name.
    const ListedColumn* listedColumn(std::string_view column) const;
    std::vector<Json> decodeAll(SqliteStatement& statement);
    // The WHERE terms of conditions and searches, joined by AND ("1" when none),
    // with their parameters appended to params. With walked, the columns whose
    // values the terms test row by row (conditions, and searches the text index
    // does not answer) are added to it, and a term that reads another table
    // makes it hold the empty name.
    std::string filterSql(const std::vector<RecordCondition>& where, const std::vector<RecordSearch>& searches,
                          SqlParams& params, std::vector<std::string>* walked = nullptr) const;
    // The index of columns held together that a walk down the order column can
    // read instead of the rows: it starts with that column and holds every
    // walked one. A search of a few percent of the rows otherwise reads a whole
    // row, data and all, for each row it passes over. None when there is none.
    std::optional<std::string> walkIndex(const std::string& orderColumn, const std::vector<std::string>& walked) const;
    // The term of a search that the text indexes of its columns answer with
    // few rows (fewer than kFewTextMatches): the rows they find, named by
    // their pk (the indexes read once, here); none when they cannot answer it
    // (a column without one, a text of fewer than three letters) or find
    // many, which a walk along the order column meets soon enough.
    std::optional<std::string> textIndexTerm(const RecordSearch& search, const QString& folded) const;
    // The pk and record of the first row of this id.
    std::optional<std::pair<long long, Json>> firstRowOf(long long id);
    std::string updateSql() const;
    // Binds the data text and the indexed columns of a record from index 1 on;
    // returns the next free index.
    int bindRecord(SqliteStatement& statement, const Json& record, std::string_view dataText) const;

    // Rows found through the text index at most, below which a search reads
    // them alone rather than walking the order column.
    static constexpr long long kFewTextMatches = 2000;

    AppDatabase& db_;
    CoreTable table_;
    std::string quotedName_;
    bool hasUniqueColumn_ = false;
};
