#pragma once

// Makes the selling screen reachable ("VaxelPOSScreen"): the shift screens
// open it through MenuScreens. Called once by the application before the
// first window is shown.
void registerTillScreens();
