#pragma once

#include <functional>

class UomConversionService;

// What the inventory area plugs into the program; src/app calls it once.
namespace InventoryRegistration {

// Fills the start-up step "UOM defaults" with the set-up of the standard
// units of measure. The step throws on failure; the start-up sequence logs
// it and carries on.
void registerInventory(std::function<void()>& uomDefaults, UomConversionService& units);

}  // namespace InventoryRegistration
