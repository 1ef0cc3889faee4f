#pragma once

#include "core/data/data_services.h"
#include "core/inventory/product_move_service.h"
#include "core/inventory/uom_conversion_service.h"

// The inventory's part of the service graph (see CommonServices): the units
// of measure and the stock moves.
struct InventoryServices : virtual DataServices {
    UomConversionService uoms{store};
    ProductMoveService productMoves{store, uoms,
                                    options.recalculationPause
                                        ? options.recalculationPause
                                        : ProductMoveService::Wait(&ProductMoveService::sleepFor)};

    SharedInstalls inventoryInstalls{uoms, productMoves};
};
