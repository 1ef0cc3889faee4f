#include "ui/inventory/inventory_dashboard_state.h"

#include "core/common/json_fields.h"
#include "core/common/time.h"
#include "core/data/app_database.h"
#include "core/data/database_service.h"
#include "core/data/record_ids.h"
#include "core/data/simple_database_service.h"
#include "core/partners/partner.h"
#include "core/purchasing/purchase_order_service.h"

namespace {

constexpr const char* kDashboardOrders = "pos_orders";

// The stocked items as rows of one query: kind 0 for a template of type
// "product" without a variant, 1 for a variant; missing numbers as 0.
const char* const kStockedItems =
    "SELECT 0 AS kind, p.pk AS pk, p.id AS id, NULL AS product_tmpl_id, p.name AS name, "
    "p.default_code AS default_code, COALESCE(p.qty_available, 0) AS qty, COALESCE(p.min_qty, 0) AS min_qty, "
    "COALESCE(p.max_qty, 0) AS max_qty, COALESCE(p.standard_price, 0) AS standard_price FROM products AS p "
    "WHERE p.type = 'product' AND NOT EXISTS (SELECT 1 FROM product_variants AS v WHERE v.product_tmpl_id = p.id)%1 "
    "UNION ALL SELECT 1, v.pk, v.id, v.product_tmpl_id, v.name, v.default_code, COALESCE(v.qty_available, 0), "
    "COALESCE(v.min_qty, 0), COALESCE(v.max_qty, 0), COALESCE(v.standard_price, 0) FROM product_variants AS v "
    "WHERE 1%2";

// A minimum above 0 and a quantity below it (the minimum's index finds them).
const char* const kBelowMinimum = " AND %1.min_qty > 0 AND COALESCE(%1.qty_available, 0) < %1.min_qty";

std::string stockedItems(bool belowMinimum)
{
    const QString templates = belowMinimum ? QString::fromLatin1(kBelowMinimum).arg(QLatin1Char('p')) : QString();
    const QString variants = belowMinimum ? QString::fromLatin1(kBelowMinimum).arg(QLatin1Char('v')) : QString();
    return QString::fromLatin1(kStockedItems).arg(templates, variants).toStdString();
}

double numberOf(const Json& row, const char* key)
{
    const Json& value = JsonFields::valueOf(row, key);
    return value.is_number() ? value.get<double>() : 0.0;
}

QString textOf(const Json& row, const char* key)
{
    const Json& value = JsonFields::valueOf(row, key);
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// Runs fn over the two product tables, made when missing.
template <typename Fn>
void readingProducts(SimpleDatabaseService& store, Fn&& fn)
{
    store.withDatabase([&](AppDatabase& db) {
        db.ensureTable("products");
        db.ensureTable("product_variants");
        fn(db.sql());
    });
}

}  // namespace

InventoryDashboardState::InventoryDashboardState(SimpleDatabaseService& store, DatabaseService& legacy)
    : store_(store),
      legacy_(legacy)
{}

InventoryDashboardState::KeyFigures InventoryDashboardState::keyFigures()
{
    KeyFigures figures;
    readingProducts(store_, [&](SqliteDatabase& db) {
        const std::vector<Json> rows = db.query(
            "SELECT COUNT(*) AS total, TOTAL(standard_price * qty) AS value, "
            "TOTAL(CASE WHEN qty <= 0 THEN 1 ELSE 0 END) AS out_of_stock, "
            "TOTAL(CASE WHEN qty > 0 AND min_qty > 0 AND qty < min_qty THEN 1 ELSE 0 END) AS low FROM (" +
            stockedItems(false) + ")");
        if (rows.empty()) return;
        figures.totalProducts = static_cast<int>(numberOf(rows.front(), "total"));
        figures.stockValue = numberOf(rows.front(), "value");
        figures.outOfStock = static_cast<int>(numberOf(rows.front(), "out_of_stock"));
        figures.lowStock = static_cast<int>(numberOf(rows.front(), "low"));
    });
    return figures;
}

std::vector<InventoryDashboardState::Alert> InventoryDashboardState::stockAlerts()
{
    std::vector<Alert> alerts;
    readingProducts(store_, [&](SqliteDatabase& db) {
        for (const Json& row : db.query("SELECT * FROM (" + stockedItems(true) + ") ORDER BY qty, kind, pk LIMIT ?",
                                        {static_cast<long long>(kAlertLimit)})) {
            Alert alert;
            alert.id = JsonFields::valueOf(row, "id");
            alert.name = textOf(row, "name");
            alert.code = textOf(row, "default_code");
            alert.currentQty = numberOf(row, "qty");
            alert.minQty = numberOf(row, "min_qty");
            alert.maxQty = numberOf(row, "max_qty");
            alert.isVariant = numberOf(row, "kind") == 1;
            alert.productTmplId = JsonFields::valueOf(row, "product_tmpl_id");
            alerts.push_back(std::move(alert));
        }
    });
    return alerts;
}

std::vector<InventoryDashboardState::TopEntry> InventoryDashboardState::top(CachedTop& cache, const std::string& table,
                                                                            NamedLineTotals::Kind kind)
{
    std::lock_guard lock(cache.mutex);
    // Taken before the read: a write that lands meanwhile makes the next call read again.
    const std::uint64_t writes = store_.writeCount(table);
    if (cache.writes == writes) return cache.entries;
    std::vector<TopEntry> entries;
    store_.withDatabase([&](AppDatabase& db) {
        for (const ListedTotal& total : NamedLineTotals::top(db, kind, kTopLimit))
            entries.push_back(TopEntry{QString::fromStdString(total.group), total.quantity, total.amount});
    });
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
    return alert.maxQty > 0 ? alert.maxQty - alert.currentQty : 0.0;
}

InventoryDashboardState::BillDraft InventoryDashboardState::prepareBill(const Alert& alert)
{
    const double quantity = quantityNeeded(alert);
    const Json templateId = alert.isVariant ? alert.productTmplId : alert.id;
    std::optional<Json> vendorId;
    QString vendorName;
    double price = 0.0;
    if (templateId.is_number()) {
        const std::vector<Json> vendors = legacy_.getProductSupplierInfo(templateId.get<long long>());
        if (!vendors.empty()) {
            const Json& first = vendors.front();
            vendorId = JsonFields::valueOf(first, "partner_id");
            vendorName = textOf(first, "partner_name");
            price = numberOf(first, "price");
            if (vendorId->is_number()) {
                if (const std::optional<Json> partner = store_.findRecord("partners", vendorId->get<long long>()))
                    vendorName = Partner::fromMap(*partner).name;
            }
        }
    }

    BillDraft draft;
    draft.line = Json{{"product_id", templateId},
                      {"product_name", alert.name},
                      {"variant_id", alert.isVariant ? alert.id : Json(nullptr)},
                      {"variant_name", alert.isVariant ? Json(alert.name) : Json(nullptr)},
                      {"quantity", quantity},
                      {"price_unit", price},
                      {"price_subtotal", quantity * price},
                      {"price_tax", 0.0},
                      {"price_total", quantity * price}};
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
