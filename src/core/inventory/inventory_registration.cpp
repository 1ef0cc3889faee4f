/*
 * Wires up the inventory's start-up work without running it: closures either go back to the caller
 * or are registered with SimpleDatabaseService under a number and a name. Those given to the
 * caller hold references to its services, while the registered ones receive the store when they
 * run.
 */
#include "core/inventory/inventory_registration.h"

#include "core/data/app_database.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/move_figures.h"
#include "core/inventory/named_line_totals.h"
#include "core/inventory/opening_stock.h"
#include "core/inventory/product_move_service.h"
#include "core/inventory/stock_figures.h"
#include "core/inventory/uom_conversion_service.h"

namespace InventoryRegistration {

void registerInventory(std::function<void()>& uomDefaults, UomConversionService& units)
{
    // Holds units by reference, so the service must outlive uomDefaults; a step stored there
    // before is replaced.
    uomDefaults = [&units] { units.initialize(); };
}

std::vector<Repair> stockRepairs(ProductMoveService& moves)
{
    // Both closures refer to the caller's moves, which must live until the last of them has run.
    return {{QStringLiteral("sanitize moves"), [&moves] { moves.sanitizeMovesSinceLastPass(); }},
            {QStringLiteral("recompute product quantities"), [&moves] { moves.recomputeQuantitiesSinceLastPass(); }}};
}

void registerOpeningStock()
{
    SimpleDatabaseService::registerStartupRepair(
        450, "legacyOpeningStock", [](SimpleDatabaseService& store) { (void)OpeningStock::recordLegacyImport(store); });
}

void registerKeptTotals()
{
    SimpleDatabaseService::registerStartupRepair(160, "namedLineTotals", [](SimpleDatabaseService& store) {
        store.withDatabase([](AppDatabase& db) {
            // Each kind has its own totals and state tables, so one call does not cover the other.
            for (const auto kind : {NamedLineTotals::Kind::Sold, NamedLineTotals::Kind::Bought})
                NamedLineTotals::ensure(db, kind);
        });
    });
    SimpleDatabaseService::registerStartupRepair(161, "stockFigures", [](SimpleDatabaseService& store) {
        store.withDatabase([](AppDatabase& db) { StockFigures::ensure(db); });
    });
    SimpleDatabaseService::registerStartupRepair(162, "moveFigures", [](SimpleDatabaseService& store) {
        store.withDatabase([](AppDatabase& db) { MoveFigures::ensure(db); });
    });
}

}  // namespace InventoryRegistration
