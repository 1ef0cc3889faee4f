#include "core/dashboard/low_stock_items.h"

#include "core/common/json_fields.h"
#include "core/data/app_database.h"
#include "core/data/simple_database_service.h"

namespace {

// Products without a variant, then variants of products, each at or below a
// minimum above 0; ordered by the product's place, then the variant's. The
// quantity's index finds the candidates: a quantity missing or at most the
// largest minimum of the table (most products of a shop are above every
// minimum), each of the two parts through the index; "+" keeps SQLite off
// the minimum's index, which every product with a minimum would pass.
const char* const kLowStockRows =
    "SELECT id, product_tmpl_id, name, qty_available, min_qty, max_qty, standard_price, is_variant FROM ("
    "SELECT p.pk AS product_pk, 0 AS variant_pk, p.id AS id, p.id AS product_tmpl_id, p.name AS name, "
    "p.qty_available AS qty_available, p.min_qty AS min_qty, p.max_qty AS max_qty, "
    "p.standard_price AS standard_price, 0 AS is_variant FROM products AS p "
    "WHERE p.pk IN (SELECT pk FROM products WHERE qty_available IS NULL UNION ALL SELECT pk FROM products "
    "WHERE qty_available <= (SELECT MAX(min_qty) FROM products)) "
    "AND +p.min_qty > 0 AND COALESCE(p.qty_available, 0) <= p.min_qty AND p.type IS NOT 'service' "
    "AND NOT EXISTS (SELECT 1 FROM product_variants AS o WHERE o.product_tmpl_id = p.id) "
    "UNION ALL SELECT p.pk, v.pk, v.id, v.product_tmpl_id, v.name, v.qty_available, v.min_qty, v.max_qty, "
    "v.standard_price, 1 FROM product_variants AS v JOIN products AS p ON p.id = v.product_tmpl_id "
    "WHERE v.pk IN (SELECT pk FROM product_variants WHERE qty_available IS NULL UNION ALL SELECT pk FROM "
    "product_variants WHERE qty_available <= (SELECT MAX(min_qty) FROM product_variants)) "
    "AND +v.min_qty > 0 AND COALESCE(v.qty_available, 0) <= v.min_qty AND p.type IS NOT 'service') "
    "ORDER BY product_pk, variant_pk LIMIT ?";

double lowStockNumber(const Json& row, const char* key)
{
    const Json& value = JsonFields::valueOf(row, key);
    return value.is_number() ? value.get<double>() : 0.0;
}

}  // namespace

LowStockItems::LowStockItems(SimpleDatabaseService& store) : store_(store) {}

std::vector<Json> LowStockItems::items(std::size_t limit)
{
    std::vector<Json> rows;
    store_.withDatabase([&](AppDatabase& db) {
        db.ensureTable("products");
        db.ensureTable("product_variants");
        rows = db.sql().query(kLowStockRows, {static_cast<long long>(limit)});
    });
    for (Json& row : rows) row["is_variant"] = JsonFields::valueOf(row, "is_variant") == 1;
    return rows;
}

double LowStockItems::quantityToOrder(const Json& row)
{
    const double maximum = lowStockNumber(row, "max_qty");
    const double onHand = lowStockNumber(row, "qty_available");
    const double minimum = lowStockNumber(row, "min_qty");
    if (maximum > 0) {
        const double refill = maximum - onHand;
        return refill > 0 ? refill : 1.0;
    }
    if (minimum > 0) return minimum - onHand + 1;
    return 10.0;
}

Json LowStockItems::billLine(const Json& row)
{
    const bool variant = JsonFields::valueOf(row, "is_variant") == true;
    const Json& id = JsonFields::valueOf(row, "id");
    const Json& product = JsonFields::valueOf(row, "product_tmpl_id");
    const Json& name = JsonFields::valueOf(row, "name");
    const double quantity = quantityToOrder(row);
    const double price = lowStockNumber(row, "standard_price");
    return Json{{"id", nullptr},
                {"product_id", product.is_null() ? id : product},
                {"product_name", name},
                {"variant_id", variant ? id : Json(nullptr)},
                {"variant_name", variant ? name : Json(nullptr)},
                {"product_uom", nullptr},
                {"uom_name", nullptr},
                {"quantity", quantity},
                {"price_unit", price},
                {"price_subtotal", quantity * price},
                {"price_tax", 0.0},
                {"price_total", quantity * price}};
}
