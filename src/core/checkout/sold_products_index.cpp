/*
 * Builds the SQL that keeps a row for each sold order line and a total for each product and
 * variant, and reads the best sellers from them. createSold() fills both tables from the stored
 * orders, then sets triggers that apply the same soldLinesFrom() selection to each order row
 * written later, so a rebuilt index follows the same rules as a maintained one. Totals change by
 * differences worked out from the line rows, which ties lines and totals to a fixed order of
 * steps. ensure() hands createSold() and soldShape() to TriggeredIndex.
 */
#include "core/checkout/sold_products_index.h"

#include "core/data/app_database.h"
#include "core/data/sqlite_database.h"
#include "core/data/triggered_index.h"

#include <algorithm>
#include <string>
#include <tuple>

namespace {

constexpr const char* kOrders = "pos_orders";
// The positions matter: createSold() takes these as the insert, update and delete trigger, in that
// order.
const char* const kSoldTriggers[] = {"pos_orders__sold_insert", "pos_orders__sold_update", "pos_orders__sold_delete"};
// Stored steps to one whole unit: a stored qty of 1500000 is given out as 1.5.
constexpr double kSoldUnits = 1000000.0;

std::string soldName(const char* name) { return quoteIdentifier(name); }

std::string soldUnitsOf(const std::string& value) { return TriggeredIndex::unitsOf(value); }

const TriggeredIndex::Shape& soldShape()
{
    static const TriggeredIndex::Shape shape{
        kOrders,
        {SoldProductsIndex::kLines, SoldProductsIndex::kTotals, SoldProductsIndex::kState},
        {kSoldTriggers[0], kSoldTriggers[1], kSoldTriggers[2]},
        SoldProductsIndex::kState,
        "orders",
        SoldProductsIndex::kVersion};
    return shape;
}

// The sold line rows of the order rows that source gives (a FROM item with the
// columns pk and data): the lines of the orders in state "paid" or "done" that
// name a product by a whole number, read by the order record's rules (qty 1
// and a subtotal of 0 when missing), with the variant a line names (0 when it
// names none). Each line's text is made once and its fields read from it.
std::string soldLinesFrom(const std::string& source)
{
    // Left open: each use appends its key, the closing quote and the bracket.
    const std::string member = "json_extract(l.value, '$.";
    const auto type = [](const char* key) { return "json_type(l.value, '$." + std::string(key) + "')"; };
    const auto number = [&](const char* key, const char* missing) {
        return "(CASE WHEN " + type(key) + " IN ('integer', 'real') THEN " + member + key + "') ELSE " + missing +
               " END)";
    };
    const std::string product = member + "product_id')";
    const std::string variant =
        "(CASE WHEN " + type("variant_id") + " = 'integer' THEN " + member + "variant_id') ELSE 0 END)";
    // item.key is the position in the lines array, from 0, and becomes line_no; with the order's
    // pk it is unique, as the primary key of the lines table demands. Items that are not objects
    // are left out, but the others keep their positions.
    const std::string lines = TriggeredIndex::eachOnce(
        "SELECT o.pk AS pk, item.key AS key, item.value AS value FROM (SELECT pk, data FROM " + source +
        " WHERE json_valid(data) AND json_extract(data, '$.state') IN ('paid', 'done') AND json_type(data, "
        "'$.lines') = 'array') AS o, json_each(o.data, '$.lines') AS item WHERE item.type = 'object'");
    // A product_id of 7.0 passes and is stored as 7, while 7.5 or the text "7" leaves the line
    // out.
    return "SELECT l.pk, CAST(l.key AS INTEGER), CAST(" + product + " AS INTEGER), " + variant + ", (CASE WHEN " +
           type("product_name") + " = 'text' THEN " + member + "product_name') ELSE '' END), " +
           soldUnitsOf(number("qty", "1.0")) + ", " + soldUnitsOf(number("price_subtotal_incl", "0.0")) + " FROM " +
           lines + " AS l WHERE (" + type("product_id") + " = 'integer' OR (" + type("product_id") + " = 'real' AND " +
           product + " = CAST(" + product + " AS INTEGER)))";
}

const std::string kSoldColumns = "(order_pk, line_no, product_id, variant_id, name, qty, revenue)";

// Adds (sign "+") or takes away (sign "-") the sold lines of the order row pk
// from the product totals, then drops the totals no line holds any more.
std::string moveSoldTotals(const std::string& pk, const char* sign)
{
    // Works from the order's rows in the lines table, so they must be present when this SQL runs:
    // already inserted for "+", not yet deleted for "-".
    const std::string s(sign);
    // With a total of qty 5000000 over 2 lines, taking away an order with one line of 2000000
    // merges in -2000000 and -1, which leaves 3000000 over 1 line.
    std::string sql = "INSERT INTO " + soldName(SoldProductsIndex::kTotals) +
                      " (product_id, variant_id, qty, revenue, lines) SELECT product_id, variant_id, " + s +
                      "SUM(qty), " + s + "SUM(revenue), " + s + "COUNT(*) FROM " + soldName(SoldProductsIndex::kLines) +
                      " WHERE order_pk = " + pk +
                      " GROUP BY product_id, variant_id ON CONFLICT (product_id, variant_id) DO UPDATE SET qty = qty + "
                      "excluded.qty, revenue = revenue + excluded.revenue, lines = lines + excluded.lines;";
    // The line count decides, not the quantity: a product sold and then fully refunded has qty 0
    // but still has lines, so its total stays.
    if (s == "-") sql += " DELETE FROM " + soldName(SoldProductsIndex::kTotals) + " WHERE lines = 0;";
    return sql;
}

// Nothing here says IF NOT EXISTS, so a table, index or trigger of the same name left in place
// makes its statement fail. The triggers come last, once the tables they write to exist and are
// filled.
void createSold(SqliteDatabase& db)
{
    const std::string lines = soldName(SoldProductsIndex::kLines);
    const std::string totals = soldName(SoldProductsIndex::kTotals);
    db.exec("CREATE TABLE " + lines +
            " (order_pk INTEGER NOT NULL, line_no INTEGER NOT NULL, product_id INTEGER NOT NULL, variant_id INTEGER "
            "NOT NULL, name TEXT NOT NULL, qty INTEGER NOT NULL, revenue INTEGER NOT NULL, PRIMARY KEY (order_pk, "
            "line_no))");
    db.exec("CREATE TABLE " + totals +
            " (product_id INTEGER NOT NULL, variant_id INTEGER NOT NULL, qty INTEGER NOT NULL, revenue INTEGER NOT "
            "NULL, lines INTEGER NOT NULL, PRIMARY KEY (product_id, variant_id))");

    // The lines and totals as the stored orders give them; the indexes are
    // sorted once over the rows made, not grown row by row.
    db.exec("INSERT INTO " + lines + " " + kSoldColumns + " " + soldLinesFrom(soldName(kOrders)));
    db.exec("INSERT INTO " + totals +
            " (product_id, variant_id, qty, revenue, lines) SELECT product_id, variant_id, SUM(qty), SUM(revenue), "
            "COUNT(*) FROM " +
            lines + " GROUP BY product_id, variant_id");
    // Serves the first-line lookup in topSellers(): the rows of one product and variant lie
    // together, already in order_pk and line_no order.
    db.exec("CREATE INDEX " + soldName("idx_pos_orders__sold_lines_product") + " ON " + lines +
            " (product_id, variant_id, order_pk, line_no)");
    db.exec("CREATE INDEX " + soldName("idx_pos_orders__product_totals_qty") + " ON " + totals + " (qty)");
    // A partial index that holds just the totals about to be dropped, so the DELETE in
    // moveSoldTotals() need not scan the whole table on each order change.
    db.exec("CREATE INDEX " + soldName("idx_pos_orders__product_totals_empty") + " ON " + totals +
            " (lines) WHERE lines = 0");
    TriggeredIndex::createState(db, soldShape());

    // Counts order rows whatever their state, so inserts and deletes move it and the update
    // trigger leaves it alone.
    const std::string state = "UPDATE " + soldName(SoldProductsIndex::kState) + " SET orders = orders ";
    const std::string insertNew = "INSERT INTO " + lines + " " + kSoldColumns + " " +
                                  soldLinesFrom("(SELECT NEW.pk AS pk, NEW.data AS data)") + ";";
    const std::string deleteOld = "DELETE FROM " + lines + " WHERE order_pk = OLD.pk;";
    db.exec("CREATE TRIGGER " + soldName(kSoldTriggers[0]) + " AFTER INSERT ON " + soldName(kOrders) + " BEGIN " +
            insertNew + " " + moveSoldTotals("NEW.pk", "+") + " " + state + "+ 1; END");
    // The old lines leave the totals before they are deleted, and the new ones are inserted before
    // they are added. An order that goes from another state to "paid" has no old lines, so it only
    // adds; one that leaves "paid" and "done" only takes away.
    db.exec("CREATE TRIGGER " + soldName(kSoldTriggers[1]) + " AFTER UPDATE OF data ON " + soldName(kOrders) +
            " BEGIN " + moveSoldTotals("OLD.pk", "-") + " " + deleteOld + " " + insertNew + " " +
            moveSoldTotals("NEW.pk", "+") + " END");
    db.exec("CREATE TRIGGER " + soldName(kSoldTriggers[2]) + " AFTER DELETE ON " + soldName(kOrders) + " BEGIN " +
            moveSoldTotals("OLD.pk", "-") + " " + deleteOld + " " + state + "- 1; END");
}

}  // namespace

bool SoldProductsIndex::isCurrent(AppDatabase& db) { return TriggeredIndex::isCurrent(db, soldShape()); }

void SoldProductsIndex::ensure(AppDatabase& db) { TriggeredIndex::ensure(db, soldShape(), createSold); }

std::vector<Json> SoldProductsIndex::topSellers(AppDatabase& db, int limit)
{
    if (limit <= 0) return {};
    // Looks only for the state table's presence; whether the index is of the current version is
    // left to isCurrent() and ensure().
    if (!db.sql().tableExists(kState)) ensure(db);
    const std::string lines = soldName(kLines);
    const std::string totals = soldName(kTotals);
    // Each column is looked up by the same ordering, so name, order_pk and line_no all come from
    // one row, the product's earliest line.
    const auto first = [&](const char* column) {
        return "(SELECT " + std::string(column) + " FROM " + lines +
               " AS s WHERE s.product_id = t.product_id AND s.variant_id = t.variant_id ORDER BY s.order_pk, "
               "s.line_no LIMIT 1)";
    };
    // The products of the limit-th highest quantity and above, down the
    // quantity index; ties are put in order below.
    const std::vector<Json> rows =
        db.sql().query("SELECT t.product_id AS id, t.variant_id AS variant_id, t.qty AS qty, t.revenue AS revenue, " +
                           first("name") + " AS name, " + first("order_pk") + " AS first_pk, " + first("line_no") +
                           " AS first_line FROM " + totals + " AS t WHERE t.qty >= coalesce((SELECT qty FROM " +
                           totals + " ORDER BY qty DESC LIMIT 1 OFFSET ?), -9223372036854775807) ORDER BY t.qty DESC",
                       {limit - 1});
    // Keeps the whole-number quantity beside the finished row, so that ties are compared exactly
    // and not on divided doubles.
    struct Seller {
        long long qty;
        long long firstPk;
        long long firstLine;
        Json row;
    };
    std::vector<Seller> sellers;
    sellers.reserve(rows.size());
    for (const Json& r : rows) {
        Json seller{{"id", r.value("id", 0LL)},
                    {"name", r.value("name", std::string())},
                    {"qty", static_cast<double>(r.value("qty", 0LL)) / kSoldUnits},
                    {"revenue", static_cast<double>(r.value("revenue", 0LL)) / kSoldUnits}};
        // 0 is stored for a line without a variant, so the key is left out then.
        if (const long long variant = r.value("variant_id", 0LL); variant != 0) seller["variant_id"] = variant;
        sellers.push_back(
            {r.value("qty", 0LL), r.value("first_pk", 0LL), r.value("first_line", 0LL), std::move(seller)});
    }
    // a and b change places for qty alone, which sorts it downwards while the first order and line
    // still sort upwards.
    std::sort(sellers.begin(), sellers.end(), [](const Seller& a, const Seller& b) {
        return std::tie(b.qty, a.firstPk, a.firstLine) < std::tie(a.qty, b.firstPk, b.firstLine);
    });
    std::vector<Json> top;
    // Cuts the ties that were read beyond the limit.
    for (std::size_t i = 0; i < sellers.size() && static_cast<int>(i) < limit; ++i)
        top.push_back(std::move(sellers[i].row));
    return top;
}
