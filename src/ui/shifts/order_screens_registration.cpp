/*
 * Keeps the frame services handed over at start in one function-local slot and builds order
 * history screens from them. The menu entry holds its own copy of the frame, while the two partner
 * entries read the slot and give up when it is still empty, so registration has to come first. All
 * three ways go through the same bundle of shared services, and each request makes a new screen.
 */
#include "ui/shifts/order_screens_registration.h"

#include "core/data/simple_database_service.h"
#include "core/l10n/app_localizations.h"
#include "core/printing/local_printer_service.h"
#include "core/printing/print_queue.h"
#include "core/settings/currency_format.h"
#include "core/settings/settings_service.h"
#include "core/shifts/pos_session_service.h"
#include "ui/printing/system_print_dialogs.h"
#include "ui/shell/menu_screens.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/shifts/pos_orders_screen.h"

#include <optional>

namespace {

std::optional<FrameServices>& orderScreensFrame()
{
    // Constructed on the first call and kept until the program ends; an empty optional is the mark
    // for "not registered yet".
    static std::optional<FrameServices> frame;
    return frame;
}

OrderScreenServices sharedOrderScreenServices(FrameServices frame)
{
    // The system print dialog on the page given; the PDF is then printed on
    // the printer chosen there, on the print queue. The dialogs are held by
    // the services, which outlive every print they start.
    return OrderScreenServices{SimpleDatabaseService::instance(),
                               SettingsService::instance(),
                               PosSessionService::instance(),
                               LocalPrinterService::instance(),
                               CurrencyFormat::instance(),
                               frame,
                               SystemPrintDialogs::receiptPrint(PrintQueue::instance())};
}

}  // namespace

void registerOrderScreens(FrameServices frame)
{
    // A repeated call replaces the frame for the partner screens opened afterwards; screens
    // already open keep the one they were built with.
    orderScreensFrame().emplace(frame);
    MenuScreens::registerScreen(QStringLiteral("PosOrdersScreen"),
                                [frame] { return new PosOrdersScreen(sharedOrderScreenServices(frame)); });
}

QWidget* partnerOrdersScreen(long long partnerId, const QString& partnerName)
{
    const std::optional<FrameServices>& frame = orderScreensFrame();
    if (!frame) return nullptr;
    return new PosOrdersScreen(sharedOrderScreenServices(*frame), partnerId, partnerName);
}

void openPartnerOrders(QWidget* origin, long long partnerId, const QString& partnerName)
{
    const std::optional<FrameServices>& frame = orderScreensFrame();
    Navigator* navigator = origin ? Navigator::of(origin) : nullptr;
    // Both checks come before the first new, so leaving here abandons no widget.
    if (!frame || !navigator) return;
    auto* screen = new PosOrdersScreen(sharedOrderScreenServices(*frame), partnerId, partnerName);
    auto* page = new OdooScaffold(
        [partnerName](const QObject* context) {
            return AppLocalizations::in(context).menuOrders() + QStringLiteral(" - ") + partnerName;
        },
        OdooScaffold::applicationOf(origin, QStringLiteral("pos_app")), screen, *frame);
    navigator->push(page);
}
