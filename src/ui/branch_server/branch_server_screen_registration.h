#pragma once

#include "ui/branch_server/branch_server_screen.h"

// The branch server screen behind the menu's "Branch Server" entry
// ("BranchServerScreen", Settings › System Configuration). Called once by
// the application before the first window is shown; the services outlive
// every window.
void registerBranchServerScreen(BranchServerScreen::Services services);
