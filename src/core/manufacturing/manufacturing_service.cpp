/*
 * Reads, creates and previews manufacturing orders and moves them through their statuses on top of
 * the record store. Rows from the order and line tables pass through Joins, which adds current
 * names and units before they become typed objects. Each write runs in a store unit that names the
 * tables it touches, with the status check made inside that unit. Orders go from draft to
 * confirmed to in progress to done, and a confirmed one may go straight to done. Only completion
 * writes stock moves; the quantities on hand are recomputed after its unit has ended.
 */
#include "core/manufacturing/manufacturing_service.h"

#include "core/catalog/form_numbers.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/shared_instance.h"
#include "core/common/time.h"
#include "core/data/record_ids.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"
#include "core/inventory/product_move_service.h"
#include "core/manufacturing/recipe_row_fields.h"
#include "core/manufacturing/recipe_service.h"

#include <algorithm>
#include <functional>
#include <set>
#include <unordered_map>
#include <utility>

using namespace JsonFields;

namespace {

const std::string kOrderTable = ManufacturingService::kOrders;
const std::string kOrderLineTable = ManufacturingService::kLines;
const std::string kMoProductTable = "products";
const std::string kMoVariantTable = "product_variants";
const std::string kMoRecipeTable = "restaurant_bom";

// What a component is counted as: a product, or one variant of it.
using ComponentKey = std::pair<long long, std::optional<long long>>;

// Month and day are padded to two digits, so 5 March 2025 gives "MO/2025/0305/". Without the
// padding 1 November and 11 January would both end in "111" and share one sequence.
QString referencePrefix(const QDate& day)
{
    return QStringLiteral("MO/%1/%2%3/")
        .arg(day.year())
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

// The day's next reference among the stored ones of that day.
QString nextReference(const std::vector<Json>& ofTheDay, const QString& prefix)
{
    // The numbers are compared as integers because the text order misleads: "10" sorts before "9".
    // A day without references starts from 0.
    long long largest = 0;
    for (const Json& row : ofTheDay) {
        const QString reference = textOr(row, "reference", QString());
        if (!reference.startsWith(prefix)) continue;
        bool ok = false;
        // A reference whose ending is not a whole number is passed over, so it cannot disturb the
        // sequence.
        const long long number = reference.mid(prefix.size()).toLongLong(&ok);
        if (ok) largest = std::max(largest, number);
    }
    return prefix + QString::number(RecordIds::after(largest));
}

std::vector<Json> referencesOfDay(StoreTable& orders, const QString& prefix)
{
    // Every reference of the day sorts between the prefix and the prefix with "~" (after the digits).
    return orders.between("reference", prefix, prefix + QLatin1Char('~'));
}

// Being noreturn, it lets callers use a checked optional right after the guard, without an else
// branch.
[[noreturn]] void refuse(const char* message) { throw PosError(QString::fromLatin1(message)); }

}  // namespace

// The product, variant and recipe rows of one call, each looked up by id once.
class ManufacturingService::Joins {
public:
    // The cached rows stay as first read, so an instance should live for one call only; a
    // longer-lived one would miss later changes to the store.
    explicit Joins(SimpleDatabaseService& store) : store_(store) {}

    const std::optional<Json>& product(long long id) { return row(products_, kMoProductTable, id); }
    const std::optional<Json>& variant(long long id) { return row(variants_, kMoVariantTable, id); }
    const std::optional<Json>& recipe(long long id) { return row(recipes_, kMoRecipeTable, id); }

    // The row of what a line consumes: its variant's when it names one.
    const std::optional<Json>& component(long long productId, std::optional<long long> variantId)
    {
        // There is no fallback to the product: a line naming a variant whose row is gone finds
        // nothing, even when its product still exists.
        return variantId ? variant(*variantId) : product(productId);
    }

    // Works on its own copy of the row, adds the joined fields to it and hands it to fromMap;
    // nothing is written back to the store. Name and code are replaced even when the row holds
    // some, while a unit name already stored on the line is kept.
    ManufacturingOrderLine line(Json row)
    {
        const long long productId = requireWholeNumber(row, "product_id");
        const std::optional<long long> variantId = optionalWholeNumber(row, "product_variant_id");
        const std::optional<Json>& found = component(productId, variantId);
        row["product_name"] = found ? RecipeRowFields::text(*found, "name").value_or(QStringLiteral("Unknown Product"))
                                    : QStringLiteral("Unknown Product");
        row["product_code"] = found ? RecipeRowFields::text(*found, "default_code").value_or(QString()) : QString();
        if (!optionalText(row, "uom_name")) row["uom_name"] = unitName(productId, variantId);
        return ManufacturingOrderLine::fromMap(row);
    }

    // The unit a component counts in: its row's, else its product's, else "Unit".
    QString unitName(long long productId, std::optional<long long> variantId)
    {
        // A variant's row without a unit name does not end the search; its product's row is tried
        // next.
        if (const std::optional<Json>& found = component(productId, variantId)) {
            if (std::optional<QString> name = RecipeRowFields::text(*found, "uom_name")) return *name;
        }
        if (variantId) {
            if (const std::optional<Json>& template_ = product(productId)) {
                if (std::optional<QString> name = RecipeRowFields::text(*template_, "uom_name")) return *name;
            }
        }
        return QStringLiteral("Unit");
    }

    // Joins the current names onto a copy of the row, then reads the order's lines with a query of
    // their own, so a list of 50 orders makes 50 line queries.
    ManufacturingOrder order(Json row)
    {
        const std::optional<Json>& found = product(integerOr(row, "product_id", 0));
        row["product_name"] = found ? RecipeRowFields::text(*found, "name").value_or(QStringLiteral("Unknown Product"))
                                    : QStringLiteral("Unknown Product");
        // Set to null first, so that a variant that is absent, gone or unnamed reads as no name,
        // whatever the row held.
        row["variant_name"] = nullptr;
        if (const std::optional<long long> variantId = optionalWholeNumber(row, "product_variant_id")) {
            if (const std::optional<Json>& v = variant(*variantId)) {
                if (std::optional<QString> name = RecipeRowFields::text(*v, "name")) row["variant_name"] = *name;
            }
        }
        row["bom_name"] = nullptr;
        if (const std::optional<long long> bomId = optionalWholeNumber(row, "bom_id")) {
            if (const std::optional<Json>& r = recipe(*bomId)) {
                if (std::optional<QString> name = RecipeRowFields::text(*r, "name")) row["bom_name"] = *name;
            }
        }
        ManufacturingOrder order = ManufacturingOrder::fromMap(row);
        // The lines are found through the order's id, so a row without one cannot be completed and
        // fails the whole read.
        if (!order.id) throw PosError(QStringLiteral("Manufacturing order without an id"));
        for (const Json& lineRow : store_.findRecords(kOrderLineTable, "mo_id", *order.id))
            order.lines.push_back(line(lineRow));
        return order;
    }

private:
    // A row that was not found is cached as an empty optional, so it is not asked for again. The
    // returned reference stays valid while other ids are added, because unordered_map does not
    // move its elements; callers rely on this when they hold a variant and its product together.
    // It ends with the Joins object.
    const std::optional<Json>& row(std::unordered_map<long long, std::optional<Json>>& cache, const std::string& table,
                                   long long id)
    {
        auto it = cache.find(id);
        if (it == cache.end()) it = cache.emplace(id, store_.findRecord(table, id)).first;
        return it->second;
    }

    SimpleDatabaseService& store_;
    std::unordered_map<long long, std::optional<Json>> products_;
    std::unordered_map<long long, std::optional<Json>> variants_;
    std::unordered_map<long long, std::optional<Json>> recipes_;
};

ManufacturingService& ManufacturingService::instance() { return SharedInstance<ManufacturingService>::get(); }

ManufacturingService::ManufacturingService(SimpleDatabaseService& store, RecipeService& recipes,
                                           ProductMoveService& moves)
    : store_(store),
      recipes_(recipes),
      moves_(moves)
{}

// Without a status the whole order table is read. The result is sorted newest first.
std::vector<ManufacturingOrder> ManufacturingService::getManufacturingOrders(const std::optional<QString>& status)
{
    const std::vector<Json> rows =
        status ? store_.findRecords(kOrderTable, "status", *status) : store_.readTable(kOrderTable);
    Joins joins(store_);
    std::vector<ManufacturingOrder> orders;
    orders.reserve(rows.size());
    for (const Json& row : rows) orders.push_back(joins.order(row));
    // The clock is read once, because a comparator whose value for a missing date kept changing
    // would not give a consistent order. Orders without a creation date count as created now and
    // come before older ones; equal dates keep the store's order.
    const QDateTime now = Clock::now();
    std::stable_sort(orders.begin(), orders.end(), [&now](const ManufacturingOrder& a, const ManufacturingOrder& b) {
        return a.createdAt.value_or(now) > b.createdAt.value_or(now);
    });
    return orders;
}

// Reads one page of orders in the order of their ids. The returned next cursor is what the caller
// passes as after for the following page, with the same status and search.
ManufacturingService::OrderPage ManufacturingService::ordersPage(const std::optional<QString>& status,
                                                                 const QString& search,
                                                                 const std::optional<RecordPageCursor>& after,
                                                                 std::size_t limit)
{
    RecordPageQuery query;
    query.orderBy = "id";
    if (status) query.where.push_back({"status", RecordCondition::Op::Equal, Json(*status)});
    // The search runs on the stored rows, so it matches the product name saved at creation, while
    // the orders returned carry the current name. An order of a renamed product is found by its
    // old name.
    if (!search.isEmpty()) query.searches.push_back({{"reference", "product_name"}, search.toStdString()});
    query.limit = limit;
    query.after = after;
    RecordPage page = store_.findPage(kOrderTable, query);
    Joins joins(store_);
    OrderPage out;
    out.orders.reserve(page.records.size());
    for (const Json& row : page.records) out.orders.push_back(joins.order(row));
    out.next = std::move(page.next);
    return out;
}

std::optional<ManufacturingOrder> ManufacturingService::getManufacturingOrderById(long long id)
{
    const std::optional<Json> row = store_.findRecord(kOrderTable, id);
    if (!row) return std::nullopt;
    Joins joins(store_);
    return joins.order(*row);
}

// The order itself is not looked up, so an unknown id gives an empty list, not an error.
std::vector<ManufacturingOrderLine> ManufacturingService::getManufacturingOrderLines(long long orderId)
{
    Joins joins(store_);
    std::vector<ManufacturingOrderLine> lines;
    for (const Json& row : store_.findRecords(kOrderLineTable, "mo_id", orderId)) lines.push_back(joins.line(row));
    return lines;
}

// Gives one entry per recipe, not per product: a product with two recipes appears twice, told
// apart by bom_id and, where set, by its variant. Recipes whose product row is gone are left out.
std::vector<Json> ManufacturingService::getProductsWithBOMs()
{
    Joins joins(store_);
    std::vector<Json> entries;
    for (const RestaurantBom& recipe : recipes_.getRecipes(true)) {
        const std::optional<Json>& product = joins.product(recipe.productId);
        if (!product) continue;
        Json entry = Json::object();
        entry["product_id"] = recipe.productId;
        entry["product_name"] = RecipeRowFields::text(*product, "name").value_or(QString());
        entry["product_code"] = optionalTextJson(RecipeRowFields::text(*product, "default_code"));
        entry["bom_id"] = optionalWholeNumberJson(recipe.id);
        entry["bom_name"] = recipe.name;
        entry["product_variant_id"] = optionalWholeNumberJson(recipe.productVariantId);
        entry["variant_name"] = optionalTextJson(recipe.variantName);
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Each known status gets a key even when its count is 0. The total counts the whole table, so a
// row with any other status shows up there alone.
std::map<QString, long long> ManufacturingService::getStatistics()
{
    std::map<QString, long long> counts;
    for (const char* status :
         {ManufacturingOrder::kDraft, ManufacturingOrder::kConfirmed, ManufacturingOrder::kInProgress,
          ManufacturingOrder::kDone, ManufacturingOrder::kCancelled})
        counts[QString::fromLatin1(status)] =
            static_cast<long long>(store_.countRecords(kOrderTable, "status", QString::fromLatin1(status)));
    counts[QStringLiteral("total")] = static_cast<long long>(store_.countRecords(kOrderTable));
    return counts;
}

// Nothing is reserved: two calls with no order stored in between start from the same largest
// number. createManufacturingOrder works out its own reference inside its unit.
QString ManufacturingService::generateReference()
{
    const QString prefix = referencePrefix(Clock::now().date());
    return nextReference(store_.findRecordsBetween(kOrderTable, "reference", prefix, prefix + QLatin1Char('~')),
                         prefix);
}

// Stores a draft with its lines copied from the recipe and returns the new order's id. An unknown
// recipe throws before anything is written. The caller must pass a product that belongs to the
// recipe and a sensible quantity, since neither is checked here.
long long ManufacturingService::createManufacturingOrder(long long bomId, long long productId,
                                                         std::optional<long long> productVariantId,
                                                         double quantityToProduce,
                                                         const std::optional<QDateTime>& scheduledDate,
                                                         const std::optional<QString>& responsible,
                                                         const std::optional<QString>& notes)
{
    const std::optional<RestaurantBom> recipe = recipes_.getRecipeById(bomId);
    if (!recipe) refuse("BOM not found");
    Joins joins(store_);
    const std::optional<Json>& product = joins.product(productId);
    const std::optional<QString> productName = product ? RecipeRowFields::text(*product, "name") : std::nullopt;
    return store_.inUnit({kOrderTable, kOrderLineTable}, [&](StoreUnit& unit) {
        StoreTable& orders = unit.table(kOrderTable);
        StoreTable& lines = unit.table(kOrderLineTable);
        // One reading of the clock serves both the reference and the timestamps, so an order
        // created around midnight cannot carry one day in its reference and another in created_at.
        const QDateTime now = Clock::now();
        const QString prefix = referencePrefix(now.date());
        const long long id = orders.nextId();
        Json row = Json::object();
        row["id"] = id;
        row["reference"] = nextReference(referencesOfDay(orders, prefix), prefix);
        row["product_id"] = productId;
        row["product_variant_id"] = optionalWholeNumberJson(productVariantId);
        row["bom_id"] = bomId;
        row["quantity_to_produce"] = quantityToProduce;
        row["status"] = ManufacturingOrder::kDraft;
        row["scheduled_date"] = optionalLocalDateJson(scheduledDate);
        row["responsible"] = optionalTextJson(responsible);
        row["notes"] = optionalTextJson(notes);
        row["created_at"] = Time::toLocalIso(now);
        row["updated_at"] = row["created_at"];
        // The product's name as it was, for the list's search (readers join the current one).
        row["product_name"] = optionalTextJson(productName);
        orders.append(row);
        // The lines are appended together after the loop, so each id is derived from the one
        // before it; the table does not hold the earlier ones yet.
        long long lineId = lines.largestId();
        std::vector<Json> lineRows;
        for (const RestaurantBomLine& line : recipe->lines) {
            Json lineRow = Json::object();
            lineRow["id"] = lineId = RecordIds::after(lineId);
            lineRow["mo_id"] = id;
            lineRow["product_id"] = line.ingredientId;
            // The recipe's quantity is per unit made: 0.25 for an order of 8 stores 2.0, still in
            // the recipe line's unit. Completion works from these stored lines, so later changes
            // to the recipe do not reach the order.
            lineRow["quantity_required"] = line.quantity * quantityToProduce;
            lineRow["quantity_consumed"] = 0.0;
            lineRow["unit_cost"] = line.ingredientPrice;
            lineRow["product_variant_id"] = optionalWholeNumberJson(line.ingredientVariantId);
            lineRow["uom_id"] = optionalWholeNumberJson(line.uomId);
            lineRow["uom_name"] = optionalTextJson(line.uomName);
            lineRows.push_back(std::move(lineRow));
        }
        if (!lineRows.empty()) lines.append(lineRows);
        return id;
    });
}

// The shared step behind confirm, start and cancel. An unknown order returns false, while an order
// in the wrong status throws with the given refusal, so callers can tell the two apart.
bool ManufacturingService::moveStatus(long long id, const char* from, const char* to, const char* refusal,
                                      bool stampStart)
{
    return store_.inUnit({kOrderTable}, [&](StoreUnit& unit) {
        StoreTable& orders = unit.table(kOrderTable);
        const std::optional<Json> row = orders.find(id);
        if (!row) return false;
        // An order stored without a status counts as a draft, so it can still be confirmed.
        const QString status = optionalText(*row, "status").value_or(QString::fromLatin1(ManufacturingOrder::kDraft));
        // No "from": any status but done.
        const bool allowed = from ? status == QLatin1String(from) : status != QLatin1String(ManufacturingOrder::kDone);
        if (!allowed) refuse(refusal);
        const Json now = Time::toLocalIso(Clock::now());
        // Only the fields named here are merged into the row; the start date, when stamped, takes
        // the same moment as updated_at.
        Json changes{{"status", to}, {"updated_at", now}};
        if (stampStart) changes["start_date"] = now;
        return orders.merge(id, changes);
    });
}

bool ManufacturingService::confirmManufacturingOrder(long long id)
{
    return moveStatus(id, ManufacturingOrder::kDraft, ManufacturingOrder::kConfirmed, "Can only confirm draft orders",
                      false);
}

bool ManufacturingService::startProduction(long long id)
{
    return moveStatus(id, ManufacturingOrder::kConfirmed, ManufacturingOrder::kInProgress,
                      "Can only start confirmed orders", true);
}

// Needs no stock to be put back, because no moves are written before completion. Cancelling an
// order that is already cancelled passes too and only renews updated_at.
bool ManufacturingService::cancelManufacturingOrder(long long id)
{
    return moveStatus(id, nullptr, ManufacturingOrder::kCancelled, "Cannot cancel completed orders", false);
}

// Takes the components out of stock, puts the finished product in and marks the order done. It
// either returns true or throws: unlike the other status changes, an unknown order is an error
// here.
bool ManufacturingService::completeManufacturingOrder(long long id)
{
    // Filled inside the unit and used after it, to limit the recomputation to the products and
    // variants that moved.
    std::set<long long> templates;
    std::set<long long> variants;
    store_.inUnit({kOrderTable, kOrderLineTable, ProductMoveService::kTable}, [&](StoreUnit& unit) {
        StoreTable& orders = unit.table(kOrderTable);
        StoreTable& lineTable = unit.table(kOrderLineTable);
        const std::optional<Json> row = orders.find(id);
        if (!row) refuse("Manufacturing order not found");
        const ManufacturingOrder order = ManufacturingOrder::fromMap(*row);
        // A confirmed order is accepted as well, so starting it is optional; one completed that
        // way gets no start_date.
        if (!order.hasStatus(ManufacturingOrder::kInProgress) && !order.hasStatus(ManufacturingOrder::kConfirmed))
            refuse("Can only complete in-progress or confirmed orders");

        const QDateTime now = Clock::now();
        // One options object serves all the moves. The reference and date stay the same, while the
        // variant and unit fields are set again for each line so that none carries over from the
        // line before.
        ProductMoveService::MoveOptions options;
        options.referenceId = id;
        options.referenceName = order.reference;
        options.moveDate = now;

        // Every move is checked, and each component's lines summed against
        // its stock, before anything is written.
        Joins joins(store_);
        std::vector<ProductMove> planned;
        std::vector<ComponentKey> components;  // in order of first line
        std::map<ComponentKey, double> needed;
        std::map<ComponentKey, double> onHand;
        std::map<ComponentKey, QString> names;
        const std::vector<Json> lineRows = lineTable.where("mo_id", id);
        for (const Json& lineRow : lineRows) {
            const ManufacturingOrderLine line = joins.line(lineRow);
            const std::optional<Json>& stocked = joins.component(line.productId, line.productVariantId);
            // A component whose row is gone makes no move and does not hold up the completion.
            if (!stocked) continue;
            const ComponentKey key{line.productId, line.productVariantId};
            options.variantId = line.productVariantId;
            options.variantName = line.productVariantId ? line.productName : std::nullopt;
            options.uomId = line.uomId;
            // A variant's move carries its template's name beside its own.
            const std::optional<Json>& template_ = joins.product(line.productId);
            const QString moveName =
                line.productVariantId
                    ? (template_ ? RecipeRowFields::text(*template_, "name") : std::nullopt).value_or(QString())
                    : line.productName.value_or(QString());
            // A negative quantity takes stock out. The checked move carries it in the component's
            // own unit, which is the unit the stock on hand is counted in.
            ProductMove move = moves_.checkMove(QString::fromLatin1(kMoveType), std::nullopt, line.productId, moveName,
                                                -line.quantityRequired, options);
            // This test must come before the sum below, since needed[key] inserts the key. It
            // holds only for a component's first line, so the stock is recorded once however many
            // lines share it.
            if (!needed.count(key)) {
                components.push_back(key);
                onHand[key] = realOr(*stocked, "qty_available", 0.0);
                names[key] = line.productName.value_or(QString());
            }
            // Summing per component catches what single lines would hide: two lines of 3 and 2
            // need 5 and are refused against a stock of 4, though each alone would fit.
            needed[key] += -move.quantity;
            planned.push_back(std::move(move));
        }
        for (const ComponentKey& key : components) {
            // The small allowance absorbs floating-point error: 0.1 + 0.2 sums to slightly more
            // than 0.3, yet must pass against a stock of 0.3. The first short component, in the
            // order of the lines, is the one reported.
            if (needed[key] > onHand[key] + 1e-9) {
                throw PosError(QStringLiteral("Insufficient quantity for %1. Required: %2, Available: %3")
                                   .arg(names[key], FormNumbers::text(needed[key]), FormNumbers::text(onHand[key])));
            }
        }
        const std::optional<Json>& made = joins.component(order.productId, order.productVariantId);
        if (made) {
            options.variantId = order.productVariantId;
            options.variantName =
                order.productVariantId ? RecipeRowFields::text(*made, "name") : std::optional<QString>();
            // The options still hold the last line's unit. Clearing it makes the finished quantity
            // count in the product's own unit, not in that of a component.
            options.uomId.reset();
            const std::optional<Json>& product = joins.product(order.productId);
            const QString productName =
                product ? RecipeRowFields::text(*product, "name").value_or(QString()) : QString();
            planned.push_back(moves_.checkMove(QString::fromLatin1(kMoveType), std::nullopt, order.productId,
                                               productName, order.quantityToProduce, options));
        }

        // The moves, the consumed quantities and the done status are written in the same unit,
        // after the checks above have passed.
        if (!planned.empty()) moves_.writeMoves(unit, planned);
        // The full required quantity is recorded as consumed, in the line's own unit rather than
        // the move's converted one. A line with a positive quantity then answers true to
        // isConsumed.
        for (const Json& lineRow : lineRows) {
            if (const std::optional<long long> lineId = optionalWholeNumber(lineRow, "id"))
                lineTable.merge(*lineId, Json{{"quantity_consumed", realOr(lineRow, "quantity_required", 0.0)}});
        }
        // Taken from the same reading as the move date, so the moves and the order's end agree.
        const Json stamp = Time::toLocalIso(now);
        orders.merge(id, Json{{"status", ManufacturingOrder::kDone}, {"end_date", stamp}, {"updated_at", stamp}});
        for (const ProductMove& move : planned) {
            templates.insert(move.productId);
            if (move.variantId) variants.insert(*move.variantId);
        }
    });
    // By now the moves and the done status are stored, so a failure here is only logged. Throwing
    // would report a completed order as failed, and a second try would be refused because the
    // order is already done.
    try {
        moves_.recomputeQuantitiesOf(templates, variants);
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("The stock on hand after manufacturing order %1 waits for the next rebuild: %2")
                      .arg(id)
                      .arg(PosError::messageOf(e)));
    }
    return true;
}

// Orders in any status but done can be deleted, even those in progress, as they have moved no
// stock yet. An unknown id returns false. The lines go in the same unit as the order, so none are
// left pointing at it.
bool ManufacturingService::deleteManufacturingOrder(long long id)
{
    return store_.inUnit({kOrderTable, kOrderLineTable}, [&](StoreUnit& unit) {
        StoreTable& orders = unit.table(kOrderTable);
        StoreTable& lines = unit.table(kOrderLineTable);
        const std::optional<Json> row = orders.find(id);
        if (!row) return false;
        if (ManufacturingOrder::fromMap(*row).hasStatus(ManufacturingOrder::kDone))
            refuse("Cannot delete completed manufacturing orders");
        for (const Json& line : lines.where("mo_id", id)) {
            if (const std::optional<long long> lineId = optionalWholeNumber(line, "id")) lines.remove(*lineId);
        }
        return orders.remove(id);
    });
}

// Works in two passes: the first builds the rows and sums the need per component, the second
// judges each row against that sum. An unknown recipe gives a preview without rows.
ManufacturingService::Preview ManufacturingService::previewComponents(long long bomId, double quantity)
{
    Preview preview;
    const std::optional<RestaurantBom> recipe = recipes_.getRecipeById(bomId);
    if (!recipe) return preview;
    Joins joins(store_);
    std::map<ComponentKey, double> needed;
    for (const RestaurantBomLine& line : recipe->lines) {
        const std::optional<Json>& stocked = joins.component(line.ingredientId, line.ingredientVariantId);
        if (!stocked) continue;
        PreviewRow row;
        row.id = line.ingredientId;
        row.variantId = line.ingredientVariantId;
        row.name = RecipeRowFields::text(*stocked, "name").value_or(QStringLiteral("Unknown"));
        row.code = RecipeRowFields::text(*stocked, "default_code").value_or(QString());
        // At first in the recipe line's unit; without a unit on the line this is already the
        // component's own.
        row.requiredQty = line.quantity * quantity;
        if (line.uomId) {
            // The quantity in the component's own unit, as completion takes it.
            try {
                ProductMoveService::MoveOptions options;
                options.uomId = line.uomId;
                // The quantity goes in negative, as for a real consumption, and the result is
                // negated back. A line of 500 g for a component stocked in kg would come back as
                // -0.5 and show as 0.5. The move is only checked here, never written.
                row.requiredQty = -moves_
                                       .checkMove(QString::fromLatin1(kMoveType), std::nullopt, line.ingredientId,
                                                  row.name, -row.requiredQty, options)
                                       .quantity;
            } catch (const std::exception& e) {
                // The assignment did not take place, so the row keeps its quantity in the recipe
                // line's unit and the preview goes on. Completion has no such catch: there the
                // same failure stops the order.
                Log::warn(QStringLiteral("The unit of %1 does not convert: %2").arg(row.name, PosError::messageOf(e)));
            }
        }
        row.availableQty = realOr(*stocked, "qty_available", 0.0);
        // This is the unit of the component, not of the recipe line, to match the converted and
        // available quantities beside it.
        row.uomName = joins.unitName(line.ingredientId, line.ingredientVariantId);
        // Added after the conversion, so that lines in different units sum in one, and before the
        // row is moved from.
        needed[{row.id, row.variantId}] += row.requiredQty;
        preview.rows.push_back(std::move(row));
    }
    for (PreviewRow& row : preview.rows) {
        // Uses the same allowance as completion. With lines of 3 and 2 and a stock of 4, both rows
        // are marked short, since neither can be met in full together with the other.
        row.isSufficient = row.availableQty + 1e-9 >= needed[{row.id, row.variantId}];
        if (!row.isSufficient) preview.insufficient = true;
    }
    return preview;
}

// Gives one entry per line, in the same order, so the caller can pair them by index. An empty
// entry means the component's row is gone; a row without a quantity reads as 0.0. The stock is not
// shared out between lines of the same component.
std::vector<std::optional<double>> ManufacturingService::componentAvailability(
    const std::vector<ManufacturingOrderLine>& lines)
{
    Joins joins(store_);
    std::vector<std::optional<double>> available;
    available.reserve(lines.size());
    for (const ManufacturingOrderLine& line : lines) {
        const std::optional<Json>& stocked = joins.component(line.productId, line.productVariantId);
        available.push_back(stocked ? std::optional<double>(realOr(*stocked, "qty_available", 0.0)) : std::nullopt);
    }
    return available;
}
