#include "core/checkout/sold_stock.h"

#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"

#include <cmath>

std::map<long long, double> SoldStock::soldQuantities(const std::vector<PosOrderLine>& lines)
{
    std::map<long long, double> sold;
    for (const auto& line : lines) sold[line.productId] += line.qty;
    return sold;
}

SoldStock::Lowered SoldStock::lowerQuantities(std::vector<Json>& products, const std::map<long long, double>& sold)
{
    Lowered lowered;
    if (sold.empty()) return lowered;
    for (Json& product : products) {
        if (!product.is_object()) continue;
        const auto id = product.find("id");
        if (id == product.end() || !id->is_number()) continue;
        const long long productId = static_cast<long long>(std::trunc(id->get<double>()));
        const auto it = sold.find(productId);
        if (it == sold.end()) continue;
        const auto qty = product.find("qty_available");
        const double onHand = qty != product.end() && qty->is_number() ? qty->get<double>() : 0.0;
        const double next = onHand - it->second;
        product["qty_available"] = next;
        lowered.emplace_back(productId, next);
    }
    return lowered;
}

void SoldStock::writeQuantities(SimpleDatabaseService& store, const Lowered& lowered)
{
    if (lowered.empty()) return;
    store.inUnit({"products"}, [&](StoreUnit& unit) {
        StoreTable& products = unit.table("products");
        for (const auto& [id, qty] : lowered) products.merge(id, Json{{"qty_available", qty}});
    });
}
