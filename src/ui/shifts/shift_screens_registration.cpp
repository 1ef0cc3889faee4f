#include "ui/shifts/shift_screens_registration.h"

#include "core/settings/currency_format.h"
#include "core/shifts/pos_session_service.h"
#include "core/users/user_service.h"
#include "ui/shell/menu_screens.h"
#include "ui/shifts/session_selection_screen.h"

void registerShiftScreens()
{
    MenuScreens::registerScreen(QStringLiteral("SessionSelectionScreen"), [] {
        PosSessionService& sessions = PosSessionService::instance();
        return new SessionSelectionScreen(sessions, sessions.figures(), UserService::instance(),
                                          CurrencyFormat::instance());
    });
}
