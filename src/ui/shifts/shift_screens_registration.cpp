#include "ui/shifts/shift_screens_registration.h"

#include "ui/shell/menu_screens.h"
#include "ui/shifts/session_selection_screen.h"

void registerShiftScreens()
{
    MenuScreens::registerScreen(QStringLiteral("SessionSelectionScreen"), [] { return new SessionSelectionScreen; });
}
