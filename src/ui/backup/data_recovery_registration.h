#pragma once

#include "ui/backup/data_recovery_screen.h"

// Registers DataRecoveryScreen with the menu's screens, over the services
// given (the composition root's), for the shift list to open. The
// application calls it once at start.
void registerDataRecoveryScreen(DataRecoveryScreen::Services services);
