/*
 * Sets the start-up callback that initialises the shift service, which it holds by reference and
 * so must not outlive.
 */
#include "core/shifts/shifts_registration.h"

#include "core/shifts/pos_session_service.h"

void ShiftsRegistration::registerShifts(std::function<void()>& posSessions, PosSessionService& sessions)
{
    posSessions = [&sessions] { sessions.initialize(); };
}
