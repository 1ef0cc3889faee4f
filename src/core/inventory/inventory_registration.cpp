#include "core/inventory/inventory_registration.h"

#include "core/inventory/product_move_service.h"
#include "core/inventory/uom_conversion_service.h"

namespace InventoryRegistration {

void registerInventory(std::function<void()>& uomDefaults, UomConversionService& units)
{
    uomDefaults = [&units] { units.initialize(); };
}

std::vector<Repair> stockRepairs(ProductMoveService& moves)
{
    return {{QStringLiteral("sanitize moves"), [&moves] { moves.sanitizeMoves(); }},
            {QStringLiteral("recompute product quantities"), [&moves] { moves.recomputeProductQuantities(); }}};
}

}  // namespace InventoryRegistration
