/*
 * Gives the menu one factory for each of three inventory screens; every call of a factory makes a
 * new widget.
 */
#include "ui/inventory/inventory_report_screens_registration.h"

#include "ui/inventory/expiration_report_screen.h"
#include "ui/inventory/inventory_dashboard_screen.h"
#include "ui/inventory/inventory_dashboard_state.h"
#include "ui/inventory/product_move_history_screen.h"
#include "ui/shell/menu_screens.h"

#include <memory>

void registerInventoryReportScreens(SimpleDatabaseService& store, DatabaseService& legacy, ProductMoveService& moves,
                                    StockLotService& lots, CurrencyFormat& currency, FrameServices frame)
{
    auto state = std::make_shared<InventoryDashboardState>(store, legacy);
    // The factories hold the services by reference, so those must outlive the registrations.
    MenuScreens::registerScreen(QStringLiteral("ProductMoveHistoryScreen"),
                                [&moves] { return new ProductMoveHistoryScreen(moves); });
    MenuScreens::registerScreen(QStringLiteral("ExpirationReportScreen"),
                                [&lots] { return new ExpirationReportScreen(lots); });
    // The factory's copy of the shared pointer keeps the state between visits; the copy passed as
    // keepAlive holds it for the screen itself.
    MenuScreens::registerScreen(QStringLiteral("InventoryDashboardScreen"), [state, &currency, frame] {
        return new InventoryDashboardScreen(InventoryDashboardScreen::Services{*state, currency, frame, state});
    });
}
