#pragma once

#include "core/common/shared_installs.h"
#include "core/data/data_services.h"
#include "core/inventory/inventory_services.h"
#include "core/manufacturing/manufacturing_service.h"
#include "core/manufacturing/recipe_service.h"

// The manufacturing's part of the service graph (see CommonServices): the
// recipe store with its costing and the manufacturing orders, which move
// stock through the inventory's moves.
struct ManufacturingServices : virtual DataServices, virtual InventoryServices {
    RecipeService recipes{store};
    ManufacturingService manufacturing{store, recipes, productMoves};

    SharedInstalls manufacturingInstalls{recipes, manufacturing};
};
