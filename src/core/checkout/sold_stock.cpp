#include "core/checkout/sold_stock.h"

#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"

std::map<long long, double> SoldStock::soldQuantities(const std::vector<PosOrderLine>& lines)
{
    std::map<long long, double> sold;
    for (const auto& line : lines) sold[line.productId] += line.qty;
    return sold;
}

void SoldStock::writeQuantities(SimpleDatabaseService& store, const Lowered& lowered)
{
    if (lowered.empty()) return;
    store.inUnit({"products"}, [&](StoreUnit& unit) {
        StoreTable& products = unit.table("products");
        for (const auto& [id, qty] : lowered) products.merge(id, Json{{"qty_available", qty}});
    });
}
