#pragma once

#include <functional>

class PosSessionService;

// What the shifts area plugs into the program; src/app calls it once.
namespace ShiftsRegistration {

// Fills the start-up step "POS Session service" with the shift service's
// initialisation (the open-shift flag, the close notices an earlier run left
// unwritten). Its exception ends start-up.
void registerShifts(std::function<void()>& posSessions, PosSessionService& sessions);

}  // namespace ShiftsRegistration
