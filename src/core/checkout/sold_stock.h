#pragma once

#include "core/checkout/pos_order_line.h"
#include "core/common/json.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

class SimpleDatabaseService;

// What a completed sale does to the on-hand quantities the till shows before
// the rebuild from the stock moves catches up: the quantities sold per
// product, and the lowered figures written into the stored products.
class SoldStock {
public:
    // A product id and its new on-hand quantity.
    using Lowered = std::vector<std::pair<long long, double>>;
    // The stored on-hand quantities of the templates and of the variants a
    // sale moved, once they are recomputed from their moves.
    struct Figures {
        Lowered products;
        Lowered variants;
    };

    SoldStock() = delete;

    // Product id -> the lines' quantities summed (refund lines count negative).
    static std::map<long long, double> soldQuantities(const std::vector<PosOrderLine>& lines);

    // Merges qty_available of each product into its stored row, all of them
    // in one store unit; products that are not stored are left out. A
    // failure reaches the caller with nothing written.
    static void writeQuantities(SimpleDatabaseService& store, const Lowered& lowered);
    // qty_available of the stored rows of these templates and variants, each
    // found by its id; ids that name no row, or a row without a number, are
    // left out.
    static Figures figuresOf(SimpleDatabaseService& store, const std::set<long long>& templateIds,
                             const std::set<long long>& variantIds);
};
