/*
 * Hands out builders, not screens: two go to the menu tree by name and two to the shift screens'
 * hooks, and a screen is made only when its builder is called. The service bundles are put
 * together once here and copied into the builders. The three order boards share one print dialogs
 * object, which the shared pointer in their builders keeps alive.
 */
#include "ui/delivery/delivery_registration.h"

#include "core/delivery/delivery_services.h"
#include "core/l10n/app_localizations.h"
#include "ui/delivery/delivery_men_screen.h"
#include "ui/delivery/session_orders_screen.h"
#include "ui/printing/system_print_dialogs.h"
#include "ui/shell/menu_screens.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/shifts/shift_screen_hooks.h"

#include <memory>

void registerDeliveryScreens(DeliveryServices& graph, const CurrencyFormat& currency, FrameServices frame)
{
    // Held by the screens' builders, which the registrations keep.
    auto printDialogs = std::make_shared<SystemPrintDialogs>(graph.printQueue);
    const DeliveryOrdersScreen::Services services{graph.deliveryBoard,     graph.deliveryActions,  currency,
                                                  graph.deliveryMenEditor, graph.deliveryReceipts, *printDialogs,
                                                  graph.printQueue};
    MenuScreens::registerScreen(QStringLiteral("DeliveryOrdersScreen"),
                                [services, printDialogs] { return new DeliveryOrdersScreen(services, std::nullopt); });
    // The shift's board: every order of the shift, its own screen (no frame).
    const DeliveryOrdersScreen::Services shiftServices{graph.shiftOrdersBoard,  graph.shiftOrderActions, currency,
                                                       graph.deliveryMenEditor, graph.deliveryReceipts,  *printDialogs,
                                                       graph.printQueue};
    // This board exists only for a known shift, so a call without an id gives no widget, and the
    // caller must expect null.
    ShiftScreenHooks::setSessionOrdersBoard(
        [shiftServices, printDialogs](std::optional<long long> shiftId) -> QWidget* {
            if (!shiftId) return nullptr;
            return new SessionOrdersScreen(shiftServices, *shiftId);
        });
    // These services take no print dialogs, so this builder holds no share of them.
    const DeliveryMenScreen::Services menServices{
        graph.deliveryMen, graph.deliveryMenEditor, graph.deliveryManOrders, graph.deliveryManActions, currency, frame};
    MenuScreens::registerScreen(QStringLiteral("DeliveryMenScreen"),
                                [menServices] { return new DeliveryMenScreen(menServices); });
    // Unlike the hook above, an empty shift id is passed on, and the board then opens as it does
    // from the menu. The title is a function of a context object, so its text comes from the
    // language at the time it is called.
    ShiftScreenHooks::setDeliveryOrdersBoard(
        [services, frame, printDialogs](std::optional<long long> shiftId) -> QWidget* {
            return new OdooScaffold(
                [](const QObject* context) { return AppLocalizations::in(context).menuDeliveryOrders(); },
                QStringLiteral("pos_app"), new DeliveryOrdersScreen(services, shiftId), frame);
        });
}
