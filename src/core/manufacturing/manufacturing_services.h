#pragma once

#include "core/common/shared_installs.h"
#include "core/data/data_services.h"
#include "core/manufacturing/recipe_service.h"

// The manufacturing's part of the service graph (see CommonServices): the
// recipe store with its costing.
struct ManufacturingServices : virtual DataServices {
    RecipeService recipes{store};

    SharedInstalls manufacturingInstalls{recipes};
};
