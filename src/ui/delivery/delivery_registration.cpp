#include "ui/delivery/delivery_registration.h"

#include "core/l10n/app_localizations.h"
#include "ui/shell/menu_screens.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/shifts/shift_screen_hooks.h"

void registerDeliveryScreens(DeliveryOrdersScreen::Services services, FrameServices frame)
{
    MenuScreens::registerScreen(QStringLiteral("DeliveryOrdersScreen"),
                                [services] { return new DeliveryOrdersScreen(services, std::nullopt); });
    ShiftScreenHooks::setDeliveryOrdersBoard([services, frame](std::optional<long long> shiftId) -> QWidget* {
        return new OdooScaffold(
            [](const QObject* context) {
                return AppLocalizations::textOr(context, &AppLocalizations::menuDeliveryOrders,
                                                QStringLiteral("Delivery Orders"));
            },
            QStringLiteral("pos_app"), new DeliveryOrdersScreen(services, shiftId), frame);
    });
}
