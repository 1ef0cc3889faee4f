/*
 * Turns stored totals, alert rows and sums by name into the plain structs the inventory dashboard
 * shows, and drafts the bill that Create PO starts from. The four reads query inside the store's
 * withDatabase() and copy what they need into their own structs before the callback ends. Both top
 * lists go through one cached routine, each with its own cache. A draft takes its quantity from
 * the alert handed in, but looks up the vendor and price afresh.
 */
#include "ui/inventory/inventory_dashboard_state.h"

#include "core/common/json_fields.h"
#include "core/common/time.h"
#include "core/data/app_database.h"
#include "core/data/database_service.h"
#include "core/data/record_ids.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/stock_figures.h"
#include "core/partners/partner.h"
#include "core/purchasing/purchase_order_service.h"

namespace {

constexpr const char* kDashboardOrders = "pos_orders";

// A value of another type, null included, gives an empty string, so one odd field does not fail
// the whole row.
QString textOf(const Json& row, const char* key)
{
    const Json& value = JsonFields::valueOf(row, key);
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

}  // namespace

InventoryDashboardState::InventoryDashboardState(SimpleDatabaseService& store, DatabaseService& legacy)
    : store_(store),
      legacy_(legacy)
{}

InventoryDashboardState::KeyFigures InventoryDashboardState::keyFigures()
{
    KeyFigures figures;
    store_.withDatabase([&](AppDatabase& db) {
        // All four figures come from this one totals value, so they agree with each other.
        const StockFigures::Totals totals = StockFigures::totals(db);
        figures.totalProducts = static_cast<int>(totals.items);
        figures.stockValue = totals.value;
        figures.outOfStock = static_cast<int>(totals.outOfStock);
        figures.lowStock = static_cast<int>(totals.low);
    });
    return figures;
}

std::vector<InventoryDashboardState::Alert> InventoryDashboardState::stockAlerts()
{
    std::vector<Alert> alerts;
    store_.withDatabase([&](AppDatabase& db) {
        for (const Json& row : StockFigures::alerts(db, kAlertLimit)) {
            Alert alert;
            alert.id = JsonFields::valueOf(row, "id");
            alert.name = textOf(row, "name");
            alert.code = textOf(row, "default_code");
            alert.currentQty = JsonFields::lenientRealOr(row, "qty", 0.0);
            alert.minQty = JsonFields::lenientRealOr(row, "min_qty", 0.0);
            alert.maxQty = JsonFields::lenientRealOr(row, "max_qty", 0.0);
            // A row without a readable kind falls back to 0 and counts as a template.
            alert.isVariant = JsonFields::lenientRealOr(row, "kind", 0.0) == 1;
            alert.productTmplId = JsonFields::valueOf(row, "product_tmpl_id");
            alerts.push_back(std::move(alert));
        }
    });
    return alerts;
}

std::vector<InventoryDashboardState::TopEntry> InventoryDashboardState::top(CachedTop& cache, const std::string& table,
                                                                            NamedLineTotals::Kind kind)
{
    // Held across the query: a second caller for the same list waits, then finds the cache filled.
    // The other list has its own mutex and is not held up by this one.
    std::lock_guard lock(cache.mutex);
    // Taken before the read: a write that lands meanwhile makes the next call read again.
    const std::uint64_t writes = store_.writeCount(table);
    // The stored count is empty until a first read succeeds, so even a write count of 0 does not
    // match an unfilled cache.
    if (cache.writes == writes) return cache.entries;
    std::vector<TopEntry> entries;
    store_.withDatabase([&](AppDatabase& db) {
        for (const ListedTotal& total : NamedLineTotals::top(db, kind, kTopLimit))
            entries.push_back(TopEntry{QString::fromStdString(total.group), total.quantity, total.amount});
    });
    // Reached only when the read did not throw; after a failure the earlier entries and their
    // count stay paired.
    cache.entries = entries;
    cache.writes = writes;
    return entries;
}

std::vector<InventoryDashboardState::TopEntry> InventoryDashboardState::topSelling()
{
    return top(selling_, kDashboardOrders, NamedLineTotals::Kind::Sold);
}

std::vector<InventoryDashboardState::TopEntry> InventoryDashboardState::topPurchased()
{
    return top(purchased_, PurchaseOrderService::kTable, NamedLineTotals::Kind::Bought);
}

double InventoryDashboardState::quantityNeeded(const Alert& alert)
{
    // Negative stock adds to the order: a maximum of 20 with -3 on hand needs 23.
    return alert.maxQty > 0 ? alert.maxQty - alert.currentQty : 0.0;
}

InventoryDashboardState::BillDraft InventoryDashboardState::prepareBill(const Alert& alert)
{
    const double quantity = quantityNeeded(alert);
    // Vendor price rows are looked up by template, so a variant uses its template's id here and
    // keeps its own id for the line.
    const Json templateId = alert.isVariant ? alert.productTmplId : alert.id;
    std::optional<Json> vendorId;
    QString vendorName;
    double price = 0.0;
    // An id that is not a number skips the lookup, and the draft then carries the line alone.
    if (templateId.is_number()) {
        const std::vector<Json> vendors = legacy_.getProductSupplierInfo(templateId.get<long long>());
        if (!vendors.empty()) {
            const Json& first = vendors.front();
            vendorId = JsonFields::valueOf(first, "partner_id");
            vendorName = textOf(first, "partner_name");
            price = JsonFields::lenientRealOr(first, "price", 0.0);
            if (vendorId->is_number()) {
                // The stored partner's name replaces the one on the price row, which remains when
                // no partner has that id.
                if (const std::optional<Json> partner = store_.findRecord("partners", vendorId->get<long long>()))
                    vendorName = Partner::fromMap(*partner).name;
            }
        }
    }

    BillDraft draft;
    // Tax is 0 here, so subtotal and total are equal: 23 units at 4.00 give 92.00 for both.
    draft.line = Json{{"product_id", templateId},
                      {"product_name", alert.name},
                      {"variant_id", alert.isVariant ? alert.id : Json(nullptr)},
                      {"variant_name", alert.isVariant ? Json(alert.name) : Json(nullptr)},
                      {"quantity", quantity},
                      {"price_unit", price},
                      {"price_subtotal", quantity * price},
                      {"price_tax", 0.0},
                      {"price_total", quantity * price}};
    // Tests whether a price row was found, not whether its partner_id holds a value: a null id
    // still sets the optional.
    if (!vendorId) return draft;
    draft.bill =
        Json{{"name", PurchaseOrderService::billName(RecordIds::after(store_.largestId(PurchaseOrderService::kTable)))},
             {"partner_id", *vendorId},
             {"partner_name", vendorName},
             {"order_date", Time::nowLocalIso()},
             {"state", "draft"},
             {"amount_total", quantity * price},
             {"amount_tax", 0.0},
             {"amount_paid", 0.0},
             {"payment_state", "not_paid"},
             {"lines", Json::array({draft.line})}};
    return draft;
}
