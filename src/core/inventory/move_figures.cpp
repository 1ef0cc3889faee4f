#include "core/inventory/move_figures.h"

#include "core/data/app_database.h"
#include "core/data/sqlite_database.h"
#include "core/data/triggered_index.h"

#include <string>

namespace {

constexpr const char* kFiguredMoves = "product_moves";
const char* const kMoveFigureTriggers[] = {"product_moves__figures_insert", "product_moves__figures_update",
                                           "product_moves__figures_delete"};

std::string moveFigureName(const char* name) { return quoteIdentifier(name); }

const TriggeredIndex::Shape& moveFigureShape()
{
    static const TriggeredIndex::Shape shape{kFiguredMoves,
                                             {MoveFigures::kTypes, MoveFigures::kState},
                                             {kMoveFigureTriggers[0], kMoveFigureTriggers[1], kMoveFigureTriggers[2]},
                                             MoveFigures::kState,
                                             "moves",
                                             MoveFigures::kVersion};
    return shape;
}

// The row of the moves that row names (NEW or OLD in a trigger, or the alias
// of the table), as the columns (move_type, moves, qty_in, qty_out) take it:
// a quantity above 0 is in, one at 0 or below out, a missing one neither.
std::string moveFigureColumnsOf(const std::string& row, const std::string& sign)
{
    const std::string qty = row + ".quantity";
    return "coalesce(" + row + ".move_type, x'') AS move_type, " + sign + "1 AS moves, " + sign + "(CASE WHEN " + qty +
           " > 0 THEN " + TriggeredIndex::unitsOf(qty) + " ELSE 0 END) AS qty_in, " + sign + "(CASE WHEN " + qty +
           " <= 0 THEN " + TriggeredIndex::unitsOf(qty) + " ELSE 0 END) AS qty_out";
}

// Adds (sign "+") or takes away (sign "-") the move row of the trigger from
// the row of its type; a type left without moves goes. The conflict clause
// needs a WHERE after the SELECT so that it is not read as a join's.
std::string moveFigureMove(const char* row, const char* sign)
{
    const std::string types = moveFigureName(MoveFigures::kTypes);
    std::string sql =
        "INSERT INTO " + types + " (move_type, moves, qty_in, qty_out) SELECT " + moveFigureColumnsOf(row, sign) +
        " WHERE true ON CONFLICT (move_type) DO UPDATE SET moves = moves + excluded.moves, qty_in = qty_in + "
        "excluded.qty_in, qty_out = qty_out + excluded.qty_out;";
    if (std::string(sign) == "-") sql += " DELETE FROM " + types + " WHERE moves = 0;";
    return sql;
}

void createMoveFigures(SqliteDatabase& db)
{
    const std::string moves = moveFigureName(kFiguredMoves);
    const std::string types = moveFigureName(MoveFigures::kTypes);
    db.exec("CREATE TABLE " + types +
            " (move_type NOT NULL PRIMARY KEY, moves INTEGER NOT NULL, qty_in INTEGER NOT NULL, qty_out INTEGER NOT "
            "NULL) WITHOUT ROWID");
    // The rows as the stored moves give them.
    db.exec("INSERT INTO " + types +
            " (move_type, moves, qty_in, qty_out) SELECT move_type, SUM(moves), SUM(qty_in), SUM(qty_out) FROM "
            "(SELECT " +
            moveFigureColumnsOf("m", "") + " FROM " + moves + " AS m) GROUP BY move_type");
    TriggeredIndex::createState(db, moveFigureShape());

    const std::string state = "UPDATE " + moveFigureName(MoveFigures::kState) + " SET moves = moves ";
    db.exec("CREATE TRIGGER " + moveFigureName(kMoveFigureTriggers[0]) + " AFTER INSERT ON " + moves + " BEGIN " +
            moveFigureMove("NEW", "+") + " " + state + "+ 1; END");
    db.exec("CREATE TRIGGER " + moveFigureName(kMoveFigureTriggers[1]) + " AFTER UPDATE OF move_type, quantity ON " +
            moves + " BEGIN " + moveFigureMove("OLD", "-") + " " + moveFigureMove("NEW", "+") + " END");
    db.exec("CREATE TRIGGER " + moveFigureName(kMoveFigureTriggers[2]) + " AFTER DELETE ON " + moves + " BEGIN " +
            moveFigureMove("OLD", "-") + " " + state + "- 1; END");
}

}  // namespace

bool MoveFigures::isCurrent(AppDatabase& db) { return TriggeredIndex::isCurrent(db, moveFigureShape()); }

void MoveFigures::ensure(AppDatabase& db) { TriggeredIndex::ensure(db, moveFigureShape(), createMoveFigures); }

MoveFigures::Totals MoveFigures::totals(AppDatabase& db)
{
    if (!db.sql().tableExists(kState)) ensure(db);
    const auto ofType = [](const char* type) {
        return "coalesce(SUM(CASE WHEN move_type = '" + std::string(type) + "' THEN moves END), 0) AS " + type;
    };
    const Json row = db.sql()
                         .query(
                             "SELECT coalesce(SUM(moves), 0) AS moves, coalesce(SUM(qty_in), 0) AS qty_in, "
                             "coalesce(SUM(qty_out), 0) AS qty_out, " +
                             ofType("purchase") + ", " + ofType("sale") + ", " + ofType("adjustment") + " FROM " +
                             moveFigureName(kTypes))
                         .front();
    Totals totals;
    totals.moves = row.value("moves", 0LL);
    totals.in = static_cast<double>(row.value("qty_in", 0LL)) / kUnits;
    totals.out = static_cast<double>(row.value("qty_out", 0LL)) / kUnits;
    totals.purchases = row.value("purchase", 0LL);
    totals.sales = row.value("sale", 0LL);
    totals.adjustments = row.value("adjustment", 0LL);
    return totals;
}
