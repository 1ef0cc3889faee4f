#pragma once

#include "core/checkout/pos_order_line.h"
#include "core/common/json.h"

#include <map>
#include <utility>
#include <vector>

class SimpleDatabaseService;

// What a completed sale does to the on-hand quantities the till shows before
// the rebuild from the stock moves catches up: the quantities sold per
// product, the product maps of the till lowered by them, and the lowered
// figures written into the stored products.
class SoldStock {
public:
    // A product id and its new on-hand quantity.
    using Lowered = std::vector<std::pair<long long, double>>;

    SoldStock() = delete;

    // Product id -> the lines' quantities summed (refund lines count negative).
    static std::map<long long, double> soldQuantities(const std::vector<PosOrderLine>& lines);

    // Lowers qty_available (0 when missing) of every map whose id, read as a
    // number and truncated, was sold; returns the product ids and their new
    // quantities in the maps' order.
    static Lowered lowerQuantities(std::vector<Json>& products, const std::map<long long, double>& sold);

    // Merges qty_available of each product into its stored row, all of them
    // in one store unit; products that are not stored are left out. A
    // failure reaches the caller with nothing written.
    static void writeQuantities(SimpleDatabaseService& store, const Lowered& lowered);
};
