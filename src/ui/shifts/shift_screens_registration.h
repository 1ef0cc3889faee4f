#pragma once

#include "ui/shell/frame_services.h"

// Registers the shift screens with the menu tree over the shared services:
// SessionSelectionScreen (the point-of-sale application's start) and
// PosSessionScreen (the shift list, also the body of the restricted
// Sessions page), and CashDrawerScreen (the open shift's drawer, in frames
// over `frame`). The application calls it once at start.

void registerShiftScreens(FrameServices frame);
