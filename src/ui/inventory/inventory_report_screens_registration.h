#pragma once

#include "ui/shell/frame_services.h"

class CurrencyFormat;
class DatabaseService;
class ProductMoveService;
class SimpleDatabaseService;
class StockLotService;

// Registers the move history ("ProductMoveHistoryScreen"), the expiry report
// ("ExpirationReportScreen") and the inventory dashboard
// ("InventoryDashboardScreen") with the menu tree, over the services given.
// The dashboards it builds share one InventoryDashboardState, so that their
// top lists are kept between visits while the orders and bills stay as they
// were. The application calls it once at start (again: the state is made anew).
void registerInventoryReportScreens(SimpleDatabaseService& store, DatabaseService& legacy, ProductMoveService& moves,
                                    StockLotService& lots, CurrencyFormat& currency, FrameServices frame);
