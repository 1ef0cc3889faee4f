#include "core/checkout/order_chips_index.h"

#include "core/checkout/pos_order_service.h"
#include "core/data/app_database.h"
#include "core/data/sqlite_database.h"
#include "core/data/triggered_index.h"

namespace {

const char* const kOrderChipTriggers[] = {"pos_orders__chip_insert", "pos_orders__chip_update",
                                          "pos_orders__chip_delete"};

std::string orderChipName(const char* name) { return quoteIdentifier(name); }

const TriggeredIndex::Shape& orderChipShape()
{
    static const TriggeredIndex::Shape shape{PosOrderService::kTable,
                                             {OrderChipsIndex::kCounts, OrderChipsIndex::kState},
                                             {kOrderChipTriggers[0], kOrderChipTriggers[1], kOrderChipTriggers[2]},
                                             OrderChipsIndex::kState,
                                             "orders",
                                             OrderChipsIndex::kVersion};
    return shape;
}

// The key of the count of the order row row names.
std::string orderChipOf(const std::string& row) { return "coalesce(" + row + ".state, x'')"; }

void createOrderChips(SqliteDatabase& db)
{
    const std::string orders = orderChipName(PosOrderService::kTable);
    TriggeredIndex::createCounts(db, OrderChipsIndex::kCounts,
                                 "SELECT " + orderChipOf("o") + ", COUNT(*) FROM " + orders + " AS o GROUP BY 1");
    TriggeredIndex::createState(db, orderChipShape());

    const std::string counts = OrderChipsIndex::kCounts;
    const std::string state = "UPDATE " + orderChipName(OrderChipsIndex::kState) + " SET orders = orders ";
    db.exec("CREATE TRIGGER " + orderChipName(kOrderChipTriggers[0]) + " AFTER INSERT ON " + orders + " BEGIN " +
            TriggeredIndex::moveCount(counts, orderChipOf("NEW"), true) + " " + state + "+ 1; END");
    db.exec("CREATE TRIGGER " + orderChipName(kOrderChipTriggers[1]) + " AFTER UPDATE OF state ON " + orders +
            " WHEN OLD.state IS NOT NEW.state BEGIN " + TriggeredIndex::moveCount(counts, orderChipOf("OLD"), false) +
            " " + TriggeredIndex::moveCount(counts, orderChipOf("NEW"), true) + " END");
    db.exec("CREATE TRIGGER " + orderChipName(kOrderChipTriggers[2]) + " AFTER DELETE ON " + orders + " BEGIN " +
            TriggeredIndex::moveCount(counts, orderChipOf("OLD"), false) + " " + state + "- 1; END");
}

}  // namespace

bool OrderChipsIndex::isCurrent(AppDatabase& db) { return TriggeredIndex::isCurrent(db, orderChipShape()); }

void OrderChipsIndex::ensure(AppDatabase& db) { TriggeredIndex::ensure(db, orderChipShape(), createOrderChips); }

OrderChipsIndex::Counts OrderChipsIndex::counts(AppDatabase& db)
{
    if (!db.sql().tableExists(kState)) ensure(db);
    Counts counts;
    for (const Json& row : db.sql().query("SELECT CASE WHEN typeof(chip) = 'text' THEN chip END AS chip, n FROM " +
                                          orderChipName(kCounts))) {
        const auto n = static_cast<std::size_t>(row.value("n", 0LL));
        counts.all += n;
        const Json& chip = row["chip"];
        if (chip.is_string()) counts.states[chip.get<std::string>()] = n;
    }
    return counts;
}
