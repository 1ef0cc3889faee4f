#pragma once

#include <QString>
#include <functional>
#include <utility>
#include <vector>

class ProductMoveService;
class UomConversionService;

// What the inventory area plugs into the program; src/app calls it once.
namespace InventoryRegistration {

// A start-up repair: its name and what it runs.
using Repair = std::pair<QString, std::function<void()>>;

// Fills the start-up step "UOM defaults" with the set-up of the standard
// units of measure. The step throws on failure; the start-up sequence logs
// it and carries on.
void registerInventory(std::function<void()>& uomDefaults, UomConversionService& units);

// The stock repairs that start-up runs after the variant links are fixed, in
// this order: the repair of moves that name a variant as their product, then
// the rebuild of the on-hand quantities. Each throws on failure.
std::vector<Repair> stockRepairs(ProductMoveService& moves);

// Registers with the table store's initialisation the opening moves of an
// import of legacy table files (OpeningStock::recordLegacyImport), so that
// the stock repairs above keep the imported quantities.
void registerOpeningStock();

// Registers with the table store's initialisation the checks of the sold and
// bought lines gathered by name (NamedLineTotals), of the stock figures
// (StockFigures) and of the move history's figures (MoveFigures), each
// rebuilt when out of step.
void registerKeptTotals();

}  // namespace InventoryRegistration
