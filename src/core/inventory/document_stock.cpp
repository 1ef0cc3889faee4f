/*
 * Turns a document's lines into stock moves in two passes, first checking each line into a planned
 * move and then writing the batch into the caller's unit, and returns the distinct product and
 * variant pairs that recalculate takes once that unit has committed.
 */
#include "core/inventory/document_stock.h"

#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/inventory/product_move_service.h"

#include <algorithm>

namespace DocumentStock {

Moved book(ProductMoveService& moves, StoreUnit& unit, const Document& document, const std::vector<Line>& lines)
{
    std::vector<ProductMove> planned;
    planned.reserve(lines.size());
    for (const Line& line : lines) {
        ProductMoveService::MoveOptions options;
        options.variantId = line.variantId;
        options.variantName = line.variantName;
        options.referenceId = document.referenceId;
        options.referenceName = document.referenceName;
        options.moveDate = document.date;
        options.uomId = line.uomId;
        planned.push_back(moves.checkMove(document.moveType, document.notes, line.productId, line.productName,
                                          line.quantity, options));
    }
    moves.writeMoves(unit, planned);
    Moved moved;
    for (const auto& m : planned) {
        const std::pair<long long, std::optional<long long>> product{m.productId, m.variantId};
        // Two moves of product 7 without a variant give one entry, and product 7 with variant 3
        // gives another. The pairs come from the checked moves, not from the lines.
        if (std::find(moved.begin(), moved.end(), product) == moved.end()) moved.push_back(product);
    }
    return moved;
}

void recalculate(ProductMoveService& moves, const Moved& moved)
{
    for (const auto& [productId, variantId] : moved) {
        // The try sits inside the loop, so a product that fails does not keep the ones after it
        // from being recalculated.
        try {
            moves.recalculateInventory(productId, variantId);
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("The stock on hand of product %1 waits for the next rebuild: %2")
                          .arg(productId)
                          .arg(PosError::messageOf(e)));
        }
    }
}

}  // namespace DocumentStock
