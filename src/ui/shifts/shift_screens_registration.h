#pragma once

// Registers the shift screens with the menu tree (SessionSelectionScreen,
// the point-of-sale application's start), over the shared services. The
// application calls it once at start.
void registerShiftScreens();
