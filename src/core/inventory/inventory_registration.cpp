#include "core/inventory/inventory_registration.h"

#include "core/inventory/uom_conversion_service.h"

namespace InventoryRegistration {

void registerInventory(std::function<void()>& uomDefaults, UomConversionService& units)
{
    uomDefaults = [&units] { units.initialize(); };
}

}  // namespace InventoryRegistration
