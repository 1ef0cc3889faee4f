#include "core/dashboard/bi_orders_index.h"

#include "core/dashboard/order_window.h"
#include "core/data/app_database.h"
#include "core/data/sql_moments.h"
#include "core/data/sqlite_database.h"
#include "core/data/triggered_index.h"

#include <string>

namespace {

constexpr const char* kBiIndexedOrders = "pos_orders";
const char* const kBiTriggers[] = {"pos_orders__bi_insert", "pos_orders__bi_update", "pos_orders__bi_delete"};

std::string biName(const char* name) { return quoteIdentifier(name); }

const TriggeredIndex::Shape& biShape()
{
    static const TriggeredIndex::Shape shape{kBiIndexedOrders,
                                             {BiOrdersIndex::kOrders, BiOrdersIndex::kTenders, BiOrdersIndex::kDays,
                                              BiOrdersIndex::kDayTenders, BiOrdersIndex::kState},
                                             {kBiTriggers[0], kBiTriggers[1], kBiTriggers[2]},
                                             BiOrdersIndex::kState,
                                             "orders",
                                             BiOrdersIndex::kVersion};
    return shape;
}

const std::string kBiOrderColumns = "(pk, date_order, day, moment, session_id, sale, total, tax)";
const std::string kBiTenderColumns = "(order_pk, day, session_id, method, amount, first_met)";

// The order rows of the completed orders among the rows that row names (NEW
// in a trigger, or the alias of the table that from adds), in the column
// order of kBiOrderColumns. Only a date in local time gets its day and moment.
std::string biOrdersFrom(const std::string& row, const std::string& from)
{
    const std::string date = row + ".date_order";
    const std::string local = "(typeof(" + date + ") = 'text' AND " + date +
                              " GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND NOT " +
                              SqlMoments::isZoned(date) + ")";
    const std::string total = "coalesce(" + row + ".amount_total, 0)";
    return "SELECT " + row + ".pk, " + date + ", (CASE WHEN " + local + " THEN substr(" + date +
           ", 1, 10) END), (CASE WHEN " + local + " THEN " + SqlMoments::localMoment(date) + " END), coalesce(" + row +
           ".session_id, x''), " + total + " >= 0, " + TriggeredIndex::unitsOf(total) + ", " +
           TriggeredIndex::unitsOf("coalesce(" + row + ".amount_tax, 0)") + from + " WHERE " + row + ".state IN (" +
           OrderWindow::kCompletedStates + ")";
}

// The tender lines of the order rows kOrders holds for the rows that row
// names (from adds the table of the alias, with its comma), in the column
// order of kBiTenderColumns: the objects of payments that name a
// payment_method text, their amount 0 unless it is a number.
std::string biTendersFrom(const std::string& row, const std::string& from)
{
    const std::string data = "(CASE WHEN json_valid(" + row + ".data) THEN " + row + ".data ELSE '{}' END)";
    const std::string amount =
        "(CASE WHEN json_type(p.value, '$.amount') IN ('integer', 'real') THEN json_extract(p.value, '$.amount') "
        "ELSE 0 END)";
    return "SELECT o.pk, o.day, o.session_id, json_extract(p.value, '$.payment_method'), " +
           TriggeredIndex::unitsOf(amount) + ", o.pk * 1000000 + p.key FROM " + from + biName(BiOrdersIndex::kOrders) +
           " AS o, json_each(" + data + ", '$.payments') AS p WHERE o.pk = " + row +
           ".pk AND (CASE WHEN p.type = 'object' THEN json_type(p.value, '$.payment_method') END) = 'text'";
}

// Adds (sign "+") or takes away (sign "-") the order row pk from the sums of
// its day and shift, and its tender lines from those of their method. The
// first line met is only lowered here; a removal puts it right afterwards.
std::string biMoveSums(const std::string& pk, const char* sign)
{
    const std::string s(sign);
    return "INSERT INTO " + biName(BiOrdersIndex::kDays) +
           " (day, session_id, orders, sales, revenue, tax) SELECT day, session_id, " + s + "1, " + s + "sale, " + s +
           "total, " + s + "tax FROM " + biName(BiOrdersIndex::kOrders) + " WHERE pk = " + pk +
           " AND day IS NOT NULL ON CONFLICT (day, session_id) DO UPDATE SET orders = orders + excluded.orders, sales "
           "= sales + excluded.sales, revenue = revenue + excluded.revenue, tax = tax + excluded.tax; INSERT INTO " +
           biName(BiOrdersIndex::kDayTenders) +
           " (day, session_id, method, amount, lines, first_met) SELECT day, session_id, method, " + s +
           "SUM(amount), " + s + "COUNT(*), MIN(first_met) FROM " + biName(BiOrdersIndex::kTenders) +
           " WHERE order_pk = " + pk +
           " AND day IS NOT NULL GROUP BY day, session_id, method ON CONFLICT (day, session_id, method) DO UPDATE SET "
           "amount = amount + excluded.amount, lines = lines + excluded.lines, first_met = min(first_met, "
           "excluded.first_met);";
}

// Takes the order row OLD out of the rows and sums: the sums left empty go,
// and the first line met of its day and shift is looked up again.
std::string biRemoveOld()
{
    const std::string orders = biName(BiOrdersIndex::kOrders);
    const std::string tenders = biName(BiOrdersIndex::kTenders);
    const std::string dayTenders = biName(BiOrdersIndex::kDayTenders);
    const std::string itsShift = "(day, session_id) IN (SELECT day, session_id FROM " + orders + " WHERE pk = OLD.pk)";
    return biMoveSums("OLD.pk", "-") + " DELETE FROM " + biName(BiOrdersIndex::kDays) + " WHERE " + itsShift +
           " AND orders = 0; DELETE FROM " + tenders + " WHERE order_pk = OLD.pk; DELETE FROM " + dayTenders +
           " WHERE " + itsShift + " AND lines = 0; UPDATE " + dayTenders +
           " SET first_met = (SELECT MIN(t.first_met) FROM " + tenders + " AS t WHERE t.method = " + dayTenders +
           ".method AND t.day = " + dayTenders + ".day AND t.session_id = " + dayTenders + ".session_id) WHERE " +
           itsShift + "; DELETE FROM " + orders + " WHERE pk = OLD.pk;";
}

void createBiTables(SqliteDatabase& db)
{
    const std::string orders = biName(BiOrdersIndex::kOrders);
    const std::string tenders = biName(BiOrdersIndex::kTenders);
    db.exec("CREATE TABLE " + orders +
            " (pk INTEGER PRIMARY KEY, date_order TEXT, day TEXT, moment TEXT, session_id INTEGER NOT NULL, sale "
            "INTEGER NOT NULL, total INTEGER NOT NULL, tax INTEGER NOT NULL)");
    db.exec("CREATE TABLE " + tenders +
            " (order_pk INTEGER NOT NULL, day TEXT, session_id INTEGER NOT NULL, method TEXT NOT NULL, amount INTEGER "
            "NOT NULL, first_met INTEGER NOT NULL)");
    db.exec("CREATE TABLE " + biName(BiOrdersIndex::kDays) +
            " (day TEXT NOT NULL, session_id INTEGER NOT NULL, orders INTEGER NOT NULL, sales INTEGER NOT NULL, "
            "revenue INTEGER NOT NULL, tax INTEGER NOT NULL, PRIMARY KEY (day, session_id)) WITHOUT ROWID");
    db.exec("CREATE TABLE " + biName(BiOrdersIndex::kDayTenders) +
            " (day TEXT NOT NULL, session_id INTEGER NOT NULL, method TEXT NOT NULL, amount INTEGER NOT NULL, lines "
            "INTEGER NOT NULL, first_met INTEGER NOT NULL, PRIMARY KEY (day, session_id, method)) WITHOUT ROWID");
}

// The indexes of the order and tender rows, made once the rows are in: sorted
// once over them instead of grown row by row.
void createBiIndexes(SqliteDatabase& db)
{
    const std::string orders = biName(BiOrdersIndex::kOrders);
    const std::string tenders = biName(BiOrdersIndex::kTenders);
    db.exec("CREATE INDEX " + biName("idx_pos_orders__bi_orders_day") + " ON " + orders + " (day)");
    db.exec("CREATE INDEX " + biName("idx_pos_orders__bi_tenders_order") + " ON " + tenders + " (order_pk)");
    db.exec("CREATE INDEX " + biName("idx_pos_orders__bi_tenders_method") + " ON " + tenders +
            " (method, day, session_id, first_met)");
}

void createBi(SqliteDatabase& db)
{
    createBiTables(db);
    const std::string stored = biName(kBiIndexedOrders);
    const std::string orders = biName(BiOrdersIndex::kOrders);
    const std::string tenders = biName(BiOrdersIndex::kTenders);

    // The rows and sums as the stored orders give them.
    db.exec("INSERT INTO " + orders + " " + kBiOrderColumns + " " + biOrdersFrom("r", " FROM " + stored + " AS r"));
    db.exec("INSERT INTO " + tenders + " " + kBiTenderColumns + " " + biTendersFrom("r", stored + " AS r, "));
    db.exec("INSERT INTO " + biName(BiOrdersIndex::kDays) +
            " (day, session_id, orders, sales, revenue, tax) SELECT day, session_id, COUNT(*), SUM(sale), "
            "SUM(total), SUM(tax) FROM " +
            orders + " WHERE day IS NOT NULL GROUP BY day, session_id");
    db.exec("INSERT INTO " + biName(BiOrdersIndex::kDayTenders) +
            " (day, session_id, method, amount, lines, first_met) SELECT day, session_id, method, SUM(amount), "
            "COUNT(*), MIN(first_met) FROM " +
            tenders + " WHERE day IS NOT NULL GROUP BY day, session_id, method");
    createBiIndexes(db);
    TriggeredIndex::createState(db, biShape());

    const std::string state = "UPDATE " + biName(BiOrdersIndex::kState) + " SET orders = orders ";
    const std::string addNew = "INSERT INTO " + orders + " " + kBiOrderColumns + " " + biOrdersFrom("NEW", "") +
                               "; INSERT INTO " + tenders + " " + kBiTenderColumns + " " + biTendersFrom("NEW", "") +
                               "; " + biMoveSums("NEW.pk", "+");
    const std::string completed = std::string(" IN (") + OrderWindow::kCompletedStates + ")";
    db.exec("CREATE TRIGGER " + biName(kBiTriggers[0]) + " AFTER INSERT ON " + stored + " BEGIN " + addNew + " " +
            state + "+ 1; END");
    // Only a change of a completed order, or to one, moves anything.
    db.exec("CREATE TRIGGER " + biName(kBiTriggers[1]) +
            " AFTER UPDATE OF data, date_order, state, session_id, amount_total, amount_tax ON " + stored +
            " WHEN OLD.state" + completed + " OR NEW.state" + completed + " BEGIN " + biRemoveOld() + " " + addNew +
            " END");
    db.exec("CREATE TRIGGER " + biName(kBiTriggers[2]) + " AFTER DELETE ON " + stored + " BEGIN " + biRemoveOld() +
            " " + state + "- 1; END");
}

}  // namespace

bool BiOrdersIndex::isCurrent(AppDatabase& db) { return TriggeredIndex::isCurrent(db, biShape()); }

void BiOrdersIndex::ensure(AppDatabase& db) { TriggeredIndex::ensure(db, biShape(), createBi); }
