/*
 * Turns a history filter into one store query over the orders table and parses the rows it
 * returns, a page at a time. queryOf builds the conditions; page adds the limit and the cursor,
 * and hands back the cursor for the next call, which needs the same filter to continue the same
 * list. State counts take one of two routes, depending on whether a partner is given, and the
 * category list asks the orders about each stored category in turn. Nothing is kept between calls
 * but the reference to the store.
 */
#include "core/checkout/order_history.h"

#include "core/checkout/order_chips_index.h"
#include "core/checkout/pos_order_service.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/data/app_database.h"
#include "core/data/simple_database_service.h"

#include <algorithm>

namespace {

// These two are columns of the orders table, not keys of the order's JSON: PosOrder::toJson writes
// neither.
constexpr const char* kOrderCategoriesColumn = "line_category";
constexpr const char* kOrderProductsColumn = "line_product";
constexpr const char* kProductCategoriesTable = "product_categories";

// Any mode not named here, "all" among them, falls through to the last list and searches the four
// columns together.
std::vector<std::string> searchColumnsOf(const QString& mode)
{
    if (mode == QLatin1String("customer")) return {"partner_name"};
    if (mode == QLatin1String("receipt")) return {"name"};
    if (mode == QLatin1String("product")) return {kOrderProductsColumn};
    if (mode == QLatin1String("barcode")) return {"barcode"};
    return {"name", "partner_name", "barcode", kOrderProductsColumn};
}

// Without a partner the list is empty, which leaves the query unrestricted. queryOf and
// stateCounts both use it, so one partner's list and its chips cover the same rows.
std::vector<RecordCondition> scopeOf(std::optional<long long> partnerId)
{
    if (!partnerId) return {};
    return {RecordCondition{"partner_id", RecordCondition::Op::Equal, *partnerId, true}};
}

}  // namespace

OrderHistory::OrderHistory(SimpleDatabaseService& store) : store_(store) {}

RecordPageQuery OrderHistory::queryOf(const OrderHistoryFilter& filter)
{
    RecordPageQuery query;
    query.orderBy = "date_order";
    query.where = scopeOf(filter.partnerId);
    if (filter.categoryId)
        query.where.push_back({kOrderCategoriesColumn, RecordCondition::Op::Equal, *filter.categoryId});
    // Only "all" drops the condition. Any other text is compared as given, so "for_delivery" would
    // list just those orders although it has no chip.
    if (filter.state != QLatin1String("all"))
        query.where.push_back({"state", RecordCondition::Op::Equal, filter.state.toStdString()});
    // Stored dates are local ISO texts: a day's text sorts before every
    // moment of that day, and the next day's after every one of it. The
    // bounds lie on the order column, whose index then starts and ends the walk.
    if (filter.startDate) {
        query.where.push_back(
            {"date_order", RecordCondition::Op::AtLeast, filter.startDate->toString(Qt::ISODate).toStdString(), true});
    }
    // The end day itself is included because the bound is the following day, exclusive: for the
    // 31st the bound is the 1st, so an order at 23:59 on the 31st is in and one at 00:00 on the
    // 1st is out. The same day as start and end gives that one day.
    if (filter.endDate) {
        query.where.push_back({"date_order", RecordCondition::Op::Less,
                               filter.endDate->addDays(1).toString(Qt::ISODate).toStdString(), true});
    }
    if (!filter.searchText.isEmpty())
        query.searches.push_back({searchColumnsOf(filter.searchMode), filter.searchText.toStdString()});
    return query;
}

OrderHistory::Page OrderHistory::page(const OrderHistoryFilter& filter, std::optional<RecordPageCursor> after,
                                      std::size_t count)
{
    RecordPageQuery query = queryOf(filter);
    query.limit = count;
    query.after = std::move(after);
    RecordPage rows = store_.findPage(PosOrderService::kTable, query);
    Page page;
    page.orders.reserve(rows.records.size());
    for (const Json& row : rows.records) {
        // One bad row must not cost the whole page. It still used up a place in the limit: of 40
        // rows with 2 unreadable, 38 orders come back. A short or even empty page is therefore not
        // the end of the list; only a missing next is.
        try {
            page.orders.push_back(PosOrder::fromJson(row));
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("Skipping an unreadable row of pos_orders: ") + PosError::messageOf(e));
        }
    }
    // Taken from the store's rows, not from the last order parsed, so a page that ends in an
    // unreadable row still continues after it.
    page.next = std::move(rows.next);
    return page;
}

OrderHistory::StateCounts OrderHistory::stateCounts(std::optional<long long> partnerId)
{
    StateCounts counts;
    if (!partnerId) {
        // Every order: the counts kept beside them.
        OrderChipsIndex::Counts kept;
        store_.withDatabase([&](AppDatabase& db) { kept = OrderChipsIndex::counts(db); });
        const auto of = [&](const char* state) {
            const auto it = kept.states.find(state);
            return it == kept.states.end() ? std::size_t{0} : it->second;
        };
        // The three states need not add up to all: of 10 orders with 3 draft, 4 paid and 1 done,
        // the other 2 are in states without a chip.
        counts.all = kept.all;
        counts.draft = of("draft");
        counts.paid = of("paid");
        counts.done = of("done");
        return counts;
    }
    // One partner's: its own orders alone, through the partner's index, each
    // chip from one grouped count.
    const ColumnCounts byState = store_.countMatchingBy(PosOrderService::kTable, scopeOf(partnerId), "state");
    counts.all = byState.all;
    counts.draft = byState.of("draft");
    counts.paid = byState.of("paid");
    counts.done = byState.of("done");
    return counts;
}

bool OrderHistory::hasOrders() { return store_.hasRecords(PosOrderService::kTable); }

// Walks the categories, not the orders, with one query limited to a single row for each: 30
// categories with an id mean 30 lookups.
std::vector<OrderHistory::Category> OrderHistory::usedCategories()
{
    std::vector<Category> used;
    for (const Json& row : store_.readTable(kProductCategoriesTable)) {
        const auto id = JsonFields::optionalWholeNumber(row, "id");
        if (!id) continue;
        RecordPageQuery query;
        query.where = {{kOrderCategoriesColumn, RecordCondition::Op::Equal, *id, true}};
        query.limit = 1;
        if (store_.findPage(PosOrderService::kTable, query).records.empty()) continue;
        // A category without a name is still listed, with an empty text, and so sorts first.
        used.push_back(Category{*id, JsonFields::optionalText(row, "name").value_or(QString())});
    }
    // Stable, so names that differ only in letter case keep the order of the table.
    std::stable_sort(used.begin(), used.end(),
                     [](const Category& a, const Category& b) { return a.name.toLower() < b.name.toLower(); });
    return used;
}
