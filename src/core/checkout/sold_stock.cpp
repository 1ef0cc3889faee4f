/*
 * Sums what an order's lines sell, writes lowered on-hand figures into the stored products, and
 * reads stored figures back by id.
 */
#include "core/checkout/sold_stock.h"

#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"

std::map<long long, double> SoldStock::soldQuantities(const std::vector<PosOrderLine>& lines)
{
    std::map<long long, double> sold;
    // A product on several lines adds up from 0: quantities 3 and -1 give 2.
    for (const auto& line : lines) sold[line.productId] += line.qty;
    return sold;
}

void SoldStock::writeQuantities(SimpleDatabaseService& store, const Lowered& lowered)
{
    // With nothing to write, no store unit is opened.
    if (lowered.empty()) return;
    store.inUnit({"products"}, [&](StoreUnit& unit) {
        StoreTable& products = unit.table("products");
        for (const auto& [id, qty] : lowered) products.merge(id, Json{{"qty_available", qty}});
    });
}

SoldStock::Figures SoldStock::figuresOf(SimpleDatabaseService& store, const std::set<long long>& templateIds,
                                        const std::set<long long>& variantIds)
{
    const auto read = [&store](const char* table, const std::set<long long>& ids) {
        Lowered figures;
        for (const long long id : ids) {
            const std::optional<Json> row = store.findRecord(table, id);
            // A row that is absent or not an object becomes null here and fails the number test,
            // so a missing figure is never passed on as 0.
            const Json qty = row && row->is_object() ? row->value("qty_available", Json()) : Json();
            if (qty.is_number()) figures.emplace_back(id, qty.get<double>());
        }
        return figures;
    };
    return {read("products", templateIds), read("product_variants", variantIds)};
}
