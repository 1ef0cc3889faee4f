/*
 * Keeps ready-made counts of the stored orders in two side tables and answers from them, so that
 * neither lookup scans the orders. One table is keyed by state, the other by delivery man and
 * state together. ensure hands a shape and a creation function to TriggeredIndex; the creation
 * function fills both tables with a grouped count and then installs triggers that move the counts
 * on every later insert, update or delete. The key expressions are shared by the first fill, the
 * triggers and, for a man's orders, the lookup, so a change to a key must reach all of them.
 */
#include "core/checkout/order_chips_index.h"

#include "core/checkout/pos_order_service.h"
#include "core/data/app_database.h"
#include "core/data/sqlite_database.h"
#include "core/data/triggered_index.h"

namespace {

// The position matters: createOrderChips takes entry 0 for the insert trigger, 1 for the update
// and 2 for the delete.
const char* const kOrderChipTriggers[] = {"pos_orders__chip_insert", "pos_orders__chip_update",
                                          "pos_orders__chip_delete"};

std::string orderChipName(const char* name) { return quoteIdentifier(name); }

const TriggeredIndex::Shape& orderChipShape()
{
    static const TriggeredIndex::Shape shape{
        PosOrderService::kTable,
        {OrderChipsIndex::kCounts, OrderChipsIndex::kManCounts, OrderChipsIndex::kState},
        {kOrderChipTriggers[0], kOrderChipTriggers[1], kOrderChipTriggers[2]},
        OrderChipsIndex::kState,
        "orders",
        OrderChipsIndex::kVersion};
    return shape;
}

// The key of the count of the order row row names.
std::string orderChipOf(const std::string& row) { return "coalesce(" + row + ".state, x'')"; }

// The key of the row's delivery man and state, NULL for a row whose columns
// no query of a man's orders can match.
std::string manChipOf(const std::string& row)
{
    // Man 7 with state 'paid' gives the key "7 paid"; a man id stored as text, or a state stored
    // as a blob, falls through the CASE to NULL.
    return "(CASE WHEN typeof(" + row + ".delivery_man_id) = 'integer' AND typeof(" + row + ".state) = 'text' THEN " +
           row + ".delivery_man_id || ' ' || " + row + ".state END)";
}

// The statements of a trigger that move the man's count of the row, when it
// has one.
std::string moveManCount(const std::string& row, bool add)
{
    return TriggeredIndex::moveCount(OrderChipsIndex::kManCounts, manChipOf(row), add);
}

// The tables are filled from the rows already stored before any trigger exists; from then on only
// the triggers carry the counts forward.
void createOrderChips(SqliteDatabase& db)
{
    const std::string orders = orderChipName(PosOrderService::kTable);
    TriggeredIndex::createCounts(db, OrderChipsIndex::kCounts,
                                 "SELECT " + orderChipOf("o") + ", COUNT(*) FROM " + orders + " AS o GROUP BY 1");
    // Through the index of the man, the state and the date: the rows
    // without a man are not read.
    TriggeredIndex::createCounts(db, OrderChipsIndex::kManCounts,
                                 "SELECT " + manChipOf("o") + ", COUNT(*) FROM " + orders +
                                     " AS o WHERE o.delivery_man_id IS NOT NULL AND " + manChipOf("o") +
                                     " IS NOT NULL GROUP BY 1");
    TriggeredIndex::createState(db, orderChipShape());

    const std::string counts = OrderChipsIndex::kCounts;
    const std::string state = "UPDATE " + orderChipName(OrderChipsIndex::kState) + " SET orders = orders ";
    db.exec("CREATE TRIGGER " + orderChipName(kOrderChipTriggers[0]) + " AFTER INSERT ON " + orders + " BEGIN " +
            TriggeredIndex::moveCount(counts, orderChipOf("NEW"), true) + " " + moveManCount("NEW", true) + " " +
            state + "+ 1; END");
    // IS NOT compares NULL as a value, so giving a man to an order that had none still fires; with
    // <> the condition would be NULL and the counts would stay behind. An order of man 7 going
    // from 'draft' to 'paid' leaves "draft" and "7 draft" and joins "paid" and "7 paid". The total
    // in the state table stays, since no row came or went.
    db.exec("CREATE TRIGGER " + orderChipName(kOrderChipTriggers[1]) + " AFTER UPDATE OF state, delivery_man_id ON " +
            orders + " WHEN OLD.state IS NOT NEW.state OR OLD.delivery_man_id IS NOT NEW.delivery_man_id BEGIN " +
            TriggeredIndex::moveCount(counts, orderChipOf("OLD"), false) + " " +
            TriggeredIndex::moveCount(counts, orderChipOf("NEW"), true) + " " + moveManCount("OLD", false) + " " +
            moveManCount("NEW", true) + " END");
    db.exec("CREATE TRIGGER " + orderChipName(kOrderChipTriggers[2]) + " AFTER DELETE ON " + orders + " BEGIN " +
            TriggeredIndex::moveCount(counts, orderChipOf("OLD"), false) + " " + moveManCount("OLD", false) + " " +
            state + "- 1; END");
}

}  // namespace

bool OrderChipsIndex::isCurrent(AppDatabase& db) { return TriggeredIndex::isCurrent(db, orderChipShape()); }

void OrderChipsIndex::ensure(AppDatabase& db) { TriggeredIndex::ensure(db, orderChipShape(), createOrderChips); }

OrderChipsIndex::Counts OrderChipsIndex::counts(AppDatabase& db)
{
    if (!db.sql().tableExists(kState)) ensure(db);
    Counts counts;
    // The blob key comes back as NULL, so its rows add to all but get no entry in states: 3
    // 'paid', 2 'draft' and 1 blob give all = 6 and two states.
    for (const Json& row : db.sql().query("SELECT CASE WHEN typeof(chip) = 'text' THEN chip END AS chip, n FROM " +
                                          orderChipName(kCounts))) {
        const auto n = static_cast<std::size_t>(row.value("n", 0LL));
        counts.all += n;
        const Json& chip = row["chip"];
        if (chip.is_string()) counts.states[chip.get<std::string>()] = n;
    }
    return counts;
}

std::size_t OrderChipsIndex::manOrders(AppDatabase& db, long long deliveryManId, const std::string& state)
{
    if (!db.sql().tableExists(kState) || !db.sql().tableExists(kManCounts)) ensure(db);
    // The text must match manChipOf exactly: the id, one space, the state. A pair that has no row
    // counts as 0.
    const std::vector<Json> rows = db.sql().query("SELECT n FROM " + orderChipName(kManCounts) + " WHERE chip = ?",
                                                  {Json(std::to_string(deliveryManId) + " " + state)});
    return rows.empty() ? 0 : static_cast<std::size_t>(rows.front().value("n", 0LL));
}
