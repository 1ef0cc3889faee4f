#pragma once

#include "core/accounting/accounting_services.h"
#include "core/data/data_services.h"
#include "core/inventory/product_move_service.h"
#include "core/inventory/stock_adjustment_service.h"
#include "core/inventory/stock_lot_service.h"
#include "core/inventory/uom_conversion_service.h"

// The inventory's part of the service graph (see CommonServices): the units
// of measure, the stock moves, the stock counts with their entries and the
// lots with their expiry.
struct InventoryServices : virtual DataServices, virtual AccountingServices {
    UomConversionService uoms{store};
    ProductMoveService productMoves{store, uoms,
                                    options.recalculationPause
                                        ? options.recalculationPause
                                        : ProductMoveService::Wait(&ProductMoveService::sleepFor)};

    StockAdjustmentService stockAdjustments{store, productMoves, accounting, journalEntries};
    StockLotService stockLots{store};

    SharedInstalls inventoryInstalls{uoms, productMoves, stockAdjustments, stockLots};
};
