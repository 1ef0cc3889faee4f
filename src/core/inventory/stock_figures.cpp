/*
 * Builds the SQL that keeps running stock totals and a table of low-stock alerts in step with
 * "products" and "product_variants", and reads both back. Small helpers write SELECTs that turn
 * product rows into items of one common shape, and moveItems turns such a SELECT into statements
 * that add the items to the figures or take them away. createFigures fills the tables once from
 * the stored rows and installs triggers made of the same pieces, so the first fill and later
 * changes count alike. Both reading calls first make the tables when the totals table is missing.
 */
#include "core/inventory/stock_figures.h"

#include "core/data/app_database.h"
#include "core/data/sqlite_database.h"
#include "core/data/triggered_index.h"

#include <string>

namespace {

// Has to match the scale in which TriggeredIndex::unitsOf writes the value column, as totals()
// divides by it.
constexpr double kFigureMillionths = 1000000.0;

const char* const kState = "products__stock_state";
const char* const kAlerts = "products__stock_alerts";

// The table and trigger names, the column "records" and the version 1 repeat what createFigures
// creates and writes, so a change there has to be made here too.
const TriggeredIndex::Shape& stockShape()
{
    static const TriggeredIndex::Shape shape{
        "products",
        {kAlerts, kState},
        {"products__stock_insert", "products__stock_update", "products__stock_delete", "product_variants__stock_insert",
         "product_variants__stock_update", "product_variants__stock_delete"},
        kState,
        "records",
        1,
        {"product_variants"}};
    return shape;
}

// A FROM item of one row: the columns named, of the trigger's NEW or OLD row.
std::string rowOf(const char* which, const std::vector<const char*>& columns)
{
    // For "NEW" with the columns pk and id this gives (SELECT NEW.pk AS pk, NEW.id AS id), which
    // can stand after FROM like a table.
    std::string row = "(SELECT ";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i) row += ", ";
        row += std::string(which) + "." + columns[i] + " AS " + columns[i];
    }
    return row + ")";
}

std::string templateRow(const char* which)
{
    return rowOf(which,
                 {"pk", "id", "type", "name", "default_code", "qty_available", "min_qty", "max_qty", "standard_price"});
}

std::string variantRow(const char* which)
{
    return rowOf(which, {"pk", "id", "product_tmpl_id", "name", "default_code", "qty_available", "min_qty", "max_qty",
                         "standard_price"});
}

// The item columns of rows "x" (missing numbers as 0) and whether the item is
// below a minimum above 0.
std::string itemColumns(const char* x)
{
    // The test for below uses the raw min_qty, so a missing minimum gives NULL and WHERE below
    // drops the item. A missing quantity with a minimum of 5 counts as 0 and is below.
    const std::string a(x);
    return a + ".pk AS pk, " + a + ".id AS id, " + a + ".name AS name, " + a +
           ".default_code AS default_code, COALESCE(" + a + ".qty_available, 0) AS qty, COALESCE(" + a +
           ".min_qty, 0) AS min_qty, COALESCE(" + a + ".max_qty, 0) AS max_qty, COALESCE(" + a +
           ".standard_price, 0) AS standard_price, (" + a + ".min_qty > 0 AND COALESCE(" + a + ".qty_available, 0) < " +
           a + ".min_qty) AS below";
}

// No variant names the template "p"; `otherThan`, when given, is left out of
// the variants looked at.
std::string withoutVariants(const std::string& otherThan = {})
{
    // otherThan is an SQL expression such as NEW.pk. In an AFTER trigger the table already holds
    // the written row, so a check for other variants has to leave that row out.
    return "NOT EXISTS (SELECT 1 FROM product_variants AS v WHERE v.product_tmpl_id = p.id" +
           (otherThan.empty() ? std::string() : " AND v.pk <> " + otherThan) + ")";
}

// The templates of source ("p") of type "product" that meet `where`, as items.
std::string templatesFrom(const std::string& source, const std::string& where)
{
    return "SELECT 0 AS kind, NULL AS product_tmpl_id, " + itemColumns("p") + " FROM " + source +
           " AS p WHERE p.type = 'product' AND " + where;
}

// The variants of source ("v"), as items.
std::string variantsFrom(const std::string& source)
{
    return "SELECT 1 AS kind, v.product_tmpl_id AS product_tmpl_id, " + itemColumns("v") + " FROM " + source + " AS v";
}

const char* const kAlertColumns = "kind, pk, id, product_tmpl_id, name, default_code, qty, min_qty, max_qty";

// Adds (sign "+") or takes away (sign "-") the items to the totals and alerts.
std::string moveItems(const std::string& items, const char* sign)
{
    // unitsOf is applied to each item before summing, so taking an item away subtracts exactly
    // what adding it put in. The two counts exclude each other: with a minimum of 5, quantity 0 is
    // out of stock but not low and quantity 3 is low, while both are alerts.
    const std::string s(sign);
    const std::string from = " FROM (" + items + ")";
    std::string sql =
        "UPDATE " + quoteIdentifier(kState) + " SET items = items " + s + " (SELECT COUNT(*)" + from +
        "), value = value " + s + " (SELECT COALESCE(SUM(" + TriggeredIndex::unitsOf("standard_price * qty") + "), 0)" +
        from + "), out_of_stock = out_of_stock " + s + " (SELECT COUNT(*)" + from + " WHERE qty <= 0), low = low " + s +
        " (SELECT COUNT(*)" + from + " WHERE qty > 0 AND min_qty > 0 AND qty < min_qty) WHERE id = 1; ";
    if (s == "+")
        sql += "INSERT OR REPLACE INTO " + quoteIdentifier(kAlerts) + " (" + kAlertColumns + ") SELECT " +
               kAlertColumns + from + " WHERE below;";
    else
        sql += "DELETE FROM " + quoteIdentifier(kAlerts) + " WHERE (kind, pk) IN (SELECT kind, pk" + from + ");";
    return sql;
}

// records counts the rows of both tables, not the items, so a template with variants counts as
// well; the update triggers leave it alone.
std::string countBy(const char* change)
{
    return "UPDATE " + quoteIdentifier(kState) + " SET records = records " + change + " WHERE id = 1;";
}

// Plain CREATE statements fail on a table, index or trigger that is still there, so leftovers have
// to be dropped before this runs.
void createFigures(SqliteDatabase& db)
{
    const std::string state = quoteIdentifier(kState);
    const std::string alerts = quoteIdentifier(kAlerts);
    db.exec("CREATE TABLE " + state +
            " (id INTEGER PRIMARY KEY CHECK (id = 1), version INTEGER NOT NULL, records INTEGER NOT NULL, items "
            "INTEGER NOT NULL, value INTEGER NOT NULL, out_of_stock INTEGER NOT NULL, low INTEGER NOT NULL)");
    // Untyped columns keep the stored values as they are, so that the
    // quantities sort as the product tables' own.
    db.exec("CREATE TABLE " + alerts +
            " (kind INTEGER NOT NULL, pk INTEGER NOT NULL, id, product_tmpl_id, name, default_code, qty, min_qty, "
            "max_qty, PRIMARY KEY (kind, pk))");
    // The same columns as the ORDER BY in alerts(), so a page can be read in index order and stop
    // at its limit.
    db.exec("CREATE INDEX " + quoteIdentifier(std::string("idx_") + kAlerts + "_qty") + " ON " + alerts +
            " (qty, kind, pk)");

    const std::string every =
        templatesFrom("products", withoutVariants()) + " UNION ALL " + variantsFrom("product_variants");
    // The aggregate gives one row even for an empty catalogue, but SUM over no rows is NULL, hence
    // the COALESCE for the NOT NULL columns. A comparison yields 0 or 1, so its SUM counts the
    // items that meet it.
    db.exec("INSERT INTO " + state +
            " (id, version, records, items, value, out_of_stock, low) SELECT 1, 1, (SELECT COUNT(*) FROM products) "
            "+ (SELECT COUNT(*) FROM product_variants), COUNT(*), COALESCE(SUM(" +
            TriggeredIndex::unitsOf("standard_price * qty") +
            "), 0), COALESCE(SUM(qty <= 0), 0), COALESCE(SUM(qty > 0 AND min_qty > 0 AND qty < min_qty), 0) FROM (" +
            every + ")");
    db.exec("INSERT INTO " + alerts + " (" + kAlertColumns + ") SELECT " + kAlertColumns + " FROM (" + every +
            ") WHERE below");

    const auto trigger = [&](const std::string& name, const std::string& event, const std::string& body) {
        db.exec("CREATE TRIGGER " + quoteIdentifier(name) + " AFTER " + event + " BEGIN " + body + " END");
    };
    // Built from the trigger's own row, as the table no longer holds the old values after an
    // update or a delete.
    const std::string newTemplate = templatesFrom(templateRow("NEW"), withoutVariants());
    const std::string oldTemplate = templatesFrom(templateRow("OLD"), withoutVariants());
    trigger("products__stock_insert", "INSERT ON products", moveItems(newTemplate, "+") + " " + countBy("+ 1"));
    // The old item has to go before the new one comes: with the same kind and pk, the other order
    // would delete the alert just written. With a minimum of 5, a change from quantity 3 to 7
    // lowers low by 1, deletes the alert and adds none.
    trigger("products__stock_update", "UPDATE ON products",
            moveItems(oldTemplate, "-") + " " + moveItems(newTemplate, "+"));
    trigger("products__stock_delete", "DELETE ON products", moveItems(oldTemplate, "-") + " " + countBy("- 1"));

    // A template leaves the items with its first variant and comes back
    // with the going of its last.
    trigger(
        "product_variants__stock_insert", "INSERT ON product_variants",
        moveItems(variantsFrom(variantRow("NEW")), "+") + " " +
            moveItems(templatesFrom("products", "p.id = NEW.product_tmpl_id AND " + withoutVariants("NEW.pk")), "-") +
            " " + countBy("+ 1"));
    // When a variant moves from template 5 to 8, template 5 comes back if no other variant names
    // it, and template 8 leaves if this is its first. COALESCE(..., 0) = 0 also holds when the
    // other template id is null, where a plain <> would give NULL and skip the template.
    trigger("product_variants__stock_update", "UPDATE ON product_variants",
            moveItems(variantsFrom(variantRow("OLD")), "-") + " " + moveItems(variantsFrom(variantRow("NEW")), "+") +
                " " +
                moveItems(templatesFrom("products",
                                        "p.id = OLD.product_tmpl_id AND COALESCE(p.id = NEW.product_tmpl_id, "
                                        "0) = 0 AND " +
                                            withoutVariants("NEW.pk")),
                          "+") +
                " " +
                moveItems(templatesFrom("products",
                                        "p.id = NEW.product_tmpl_id AND COALESCE(p.id = OLD.product_tmpl_id, "
                                        "0) = 0 AND " +
                                            withoutVariants("NEW.pk")),
                          "-"));
    // No pk is left out here, as the deleted variant is already gone from the table when the
    // trigger runs.
    trigger("product_variants__stock_delete", "DELETE ON product_variants",
            moveItems(variantsFrom(variantRow("OLD")), "-") + " " +
                moveItems(templatesFrom("products", "p.id = OLD.product_tmpl_id AND " + withoutVariants()), "+") + " " +
                countBy("- 1"));
}

// Tests only whether the totals table exists, which keeps each read cheap; the fuller check is
// left to ensure().
void ensureMade(AppDatabase& db)
{
    if (!db.sql().tableExists(kState)) StockFigures::ensure(db);
}

}  // namespace

void StockFigures::ensure(AppDatabase& db) { TriggeredIndex::ensure(db, stockShape(), createFigures); }

StockFigures::Totals StockFigures::totals(AppDatabase& db)
{
    ensureMade(db);
    SqliteStatement st =
        db.sql().prepare("SELECT items, value, out_of_stock, low FROM " + quoteIdentifier(kState) + " WHERE id = 1");
    Totals totals;
    if (st.step()) {
        totals.items = st.columnInt(0);
        totals.value = static_cast<double>(st.columnInt(1)) / kFigureMillionths;
        totals.outOfStock = st.columnInt(2);
        totals.low = st.columnInt(3);
    }
    return totals;
}

std::vector<Json> StockFigures::alerts(AppDatabase& db, std::size_t limit)
{
    ensureMade(db);
    return db.sql().query(std::string("SELECT ") + kAlertColumns + " FROM " + quoteIdentifier(kAlerts) +
                              " ORDER BY qty, kind, pk LIMIT ?",
                          {static_cast<long long>(limit)});
}
