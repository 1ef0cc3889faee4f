#include "core/inventory/named_line_totals.h"

#include "core/data/app_database.h"
#include "core/data/sqlite_database.h"
#include "core/data/triggered_index.h"

#include <string>

namespace {

constexpr double kMillionths = 1000000.0;

struct KindOf {
    std::string records;   // the record table
    std::string counted;   // the condition on its state column a record must meet, of row "r"
    std::string quantity;  // the member of a line holding its quantity
};

KindOf kindOf(NamedLineTotals::Kind kind)
{
    if (kind == NamedLineTotals::Kind::Sold) return {"pos_orders", "r.state IN ('paid', 'done')", "qty"};
    return {"purchase_orders", "r.state IS NOT 'cancel'", "quantity"};
}

std::string totalsOf(const KindOf& k) { return k.records + "__named_totals"; }
std::string stateOf(const KindOf& k) { return k.records + "__named_state"; }
std::string triggerOf(const KindOf& k, const char* event) { return k.records + "__named_" + event; }

// The shape's second version keeps no line rows: a record's lines are taken
// away from the sums as its stored row gives them, as they were added.
constexpr int kNamedVersion = 2;

const TriggeredIndex::Shape& shapeOf(NamedLineTotals::Kind kind)
{
    static const auto make = [](NamedLineTotals::Kind of) {
        const KindOf k = kindOf(of);
        return TriggeredIndex::Shape{k.records,
                                     {totalsOf(k), stateOf(k)},
                                     {triggerOf(k, "insert"), triggerOf(k, "update"), triggerOf(k, "delete")},
                                     stateOf(k),
                                     "records",
                                     kNamedVersion};
    };
    static const TriggeredIndex::Shape sold = make(NamedLineTotals::Kind::Sold);
    static const TriggeredIndex::Shape bought = make(NamedLineTotals::Kind::Bought);
    return kind == NamedLineTotals::Kind::Sold ? sold : bought;
}

// The lines (name, qty, amount) of the record rows that source gives (a FROM
// item with the columns state and data, as "r") that meet the kind's
// condition. Each line's text is made once and its fields read from it.
std::string linesFrom(const KindOf& k, const std::string& source)
{
    const std::string quantity = "json_extract(l.value, '$.\"" + k.quantity + "\"')";
    const std::string price = "json_extract(l.value, '$.\"price_unit\"')";
    return "SELECT COALESCE(CAST(json_extract(l.value, '$.\"product_name\"') AS TEXT), '') AS name, COALESCE(" +
           TriggeredIndex::unitsOf(quantity) + ", 0) AS qty, COALESCE(" +
           TriggeredIndex::unitsOf(quantity + " * " + price) + ", 0) AS amount FROM " +
           TriggeredIndex::eachOnce("SELECT item.value AS value FROM " + source +
                                    " AS r, json_each(r.data, '$.lines') AS item WHERE json_valid(r.data) AND " +
                                    k.counted + " AND item.type = 'object'") +
           " AS l";
}

// The sums by name of the lines of the record rows that source gives.
std::string sumsFrom(const KindOf& k, const std::string& source, const std::string& sign = {})
{
    return "SELECT name, " + sign + "SUM(qty), " + sign + "SUM(amount), " + sign + "COUNT(*) FROM (" +
           linesFrom(k, source) + ") GROUP BY name";
}

// The trigger's row (NEW or OLD) as a FROM item.
std::string namedRowOf(const char* which)
{
    const std::string w(which);
    return "(SELECT " + w + ".state AS state, " + w + ".data AS data)";
}

// Adds (sign "+") or takes away (sign "-") the lines of the trigger's row
// (NEW or OLD) from the sums, then drops the sums no line holds any more.
std::string moveTotals(const KindOf& k, const char* which, const char* sign)
{
    const std::string s(sign);
    std::string sql = "INSERT INTO " + quoteIdentifier(totalsOf(k)) + " (name, qty, amount, lines) " +
                      sumsFrom(k, namedRowOf(which), s) +
                      " ON CONFLICT (name) DO UPDATE SET qty = qty + excluded.qty, amount = amount + "
                      "excluded.amount, lines = lines + excluded.lines;";
    if (s == "-") sql += " DELETE FROM " + quoteIdentifier(totalsOf(k)) + " WHERE lines = 0;";
    return sql;
}

void createTotals(SqliteDatabase& db, const KindOf& k)
{
    const std::string records = quoteIdentifier(k.records);
    const std::string totals = quoteIdentifier(totalsOf(k));
    const std::string state = quoteIdentifier(stateOf(k));
    // The line rows an older shape kept.
    db.exec("DROP TABLE IF EXISTS " + quoteIdentifier(k.records + "__named_lines"));
    db.exec("CREATE TABLE " + totals +
            " (name TEXT PRIMARY KEY, qty INTEGER NOT NULL, amount INTEGER NOT NULL, lines INTEGER NOT NULL)");
    db.exec("CREATE TABLE " + state +
            " (id INTEGER PRIMARY KEY CHECK (id = 1), version INTEGER NOT NULL, records INTEGER NOT NULL)");

    // Each stored line is added to the sum of its name as it is read: a
    // grouping would sort every line first. The index follows the sums.
    db.exec("INSERT INTO " + totals + " (name, qty, amount, lines) SELECT name, qty, amount, 1 FROM (" +
            linesFrom(k, records) +
            ") WHERE true ON CONFLICT (name) DO UPDATE SET qty = qty + excluded.qty, amount = amount + "
            "excluded.amount, lines = lines + 1");
    db.exec("CREATE INDEX " + quoteIdentifier("idx_" + totalsOf(k) + "_qty") + " ON " + totals + " (qty DESC, name)");
    db.execute("INSERT INTO " + state + " (id, version, records) SELECT 1, ?, COUNT(*) FROM " + records,
               {kNamedVersion});

    const std::string count = "UPDATE " + state + " SET records = records ";
    db.exec("CREATE TRIGGER " + quoteIdentifier(triggerOf(k, "insert")) + " AFTER INSERT ON " + records + " BEGIN " +
            moveTotals(k, "NEW", "+") + " " + count + "+ 1; END");
    db.exec("CREATE TRIGGER " + quoteIdentifier(triggerOf(k, "update")) + " AFTER UPDATE OF data, state ON " + records +
            " BEGIN " + moveTotals(k, "OLD", "-") + " " + moveTotals(k, "NEW", "+") + " END");
    db.exec("CREATE TRIGGER " + quoteIdentifier(triggerOf(k, "delete")) + " AFTER DELETE ON " + records + " BEGIN " +
            moveTotals(k, "OLD", "-") + " " + count + "- 1; END");
}

}  // namespace

void NamedLineTotals::ensure(AppDatabase& db, Kind kind)
{
    TriggeredIndex::ensure(db, shapeOf(kind), [kind](SqliteDatabase& sql) { createTotals(sql, kindOf(kind)); });
}

std::vector<ListedTotal> NamedLineTotals::top(AppDatabase& db, Kind kind, std::size_t limit)
{
    if (limit == 0) return {};
    const KindOf k = kindOf(kind);
    if (!db.sql().tableExists(stateOf(k))) ensure(db, kind);
    SqliteStatement st = db.sql().prepare("SELECT name, qty, amount FROM " + quoteIdentifier(totalsOf(k)) +
                                          " ORDER BY qty DESC, name LIMIT ?");
    st.bindAll({static_cast<long long>(limit)});
    std::vector<ListedTotal> totals;
    while (st.step()) {
        totals.push_back(ListedTotal{std::string(st.columnText(0)), static_cast<double>(st.columnInt(1)) / kMillionths,
                                     static_cast<double>(st.columnInt(2)) / kMillionths});
    }
    return totals;
}
