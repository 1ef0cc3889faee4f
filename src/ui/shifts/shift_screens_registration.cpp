/*
 * Registers factories for three screen names, and one more for the body of the restricted shift
 * page. The factories fetch the shared services when they run, not at registration; only the cash
 * drawer's frame is bound beforehand. The shift list and the drawer draw on one helper that
 * gathers the services, while the session selection takes its four directly.
 */
#include "ui/shifts/shift_screens_registration.h"

#include "core/backup/backup_service.h"
#include "core/checkout/pos_order_service.h"
#include "core/cloud_seams/cashier_session.h"
#include "core/data/simple_database_service.h"
#include "core/partners/partner_store.h"
#include "core/printing/local_printer_service.h"
#include "core/printing/print_queue.h"
#include "core/settings/currency_format.h"
#include "core/settings/settings_service.h"
#include "core/shell/notification_service.h"
#include "core/shell/version_check_service.h"
#include "core/shifts/cash_category_service.h"
#include "core/shifts/cash_movement_service.h"
#include "core/shifts/pos_session_service.h"
#include "core/users/signed_in_user.h"
#include "core/users/user_service.h"
#include "ui/shell/menu_screens.h"
#include "ui/shifts/cash_drawer_screen.h"
#include "ui/shifts/pos_session_screen.h"
#include "ui/shifts/session_selection_screen.h"
#include "ui/users/restricted_shift_page.h"

namespace {

// The shift list's services: the shared ones.
ShiftScreenServices sharedShiftScreenServices()
{
    // The vendor store below is static, so that one PartnerStore, built on the first call, serves
    // the later calls too and outlasts the return from this function.
    SimpleDatabaseService& store = SimpleDatabaseService::instance();
    // The vendors of the cash movement dialog, over the shared store.
    static PartnerStore partners(store);
    // The values follow the order in which ShiftScreenServices declares its members, so a change
    // of order there must be matched here. Its first nine members are references: the struct can
    // be returned by value without copying those services.
    return ShiftScreenServices{
        store,
        PosSessionService::instance(),
        PosOrderService::instance(),
        UserService::instance(),
        BackupService::instance(),
        CurrencyFormat::instance(),
        SettingsService::instance(),
        LocalPrinterService::instance(),
        PrintQueue::instance(),
        CashMovementDialog::Services{CashMovementService::instance(), CashCategoryService::instance(), partners,
                                     LocalPrinterService::instance(), PrintQueue::instance(),
                                     CashierSession::instance(), SignedInUser::instance(), CurrencyFormat::instance()},
        FrameServices{UserService::instance(), NotificationService::instance(), VersionCheckService::instance()}};
}

}  // namespace

void registerShiftScreens(FrameServices frame)
{
    // The figures come from the same session service that is passed beside them, so the screen
    // reads its shifts and figures from one source.
    MenuScreens::registerScreen(QStringLiteral("SessionSelectionScreen"), [] {
        PosSessionService& sessions = PosSessionService::instance();
        return new SessionSelectionScreen(sessions, sessions.figures(), UserService::instance(),
                                          CurrencyFormat::instance());
    });
    MenuScreens::registerScreen(QStringLiteral("PosSessionScreen"),
                                [] { return new PosSessionScreen(sharedShiftScreenServices()); });
    // The frame is captured by value because this factory may run long after the registration has
    // returned. The drawer gets that frame, not the one inside the shared set, from which it takes
    // only the sessions and the cash services.
    MenuScreens::registerScreen(QStringLiteral("CashDrawerScreen"), [frame] {
        const ShiftScreenServices shared = sharedShiftScreenServices();
        return new CashDrawerScreen(CashDrawerScreen::Services{shared.sessions, shared.cash, frame});
    });
    // The same expression as the menu's shift list, so a change to the shared services reaches
    // both places.
    RestrictedShiftPage::setBodyBuilder([] { return new PosSessionScreen(sharedShiftScreenServices()); });
}
