#pragma once

// Makes the settings screen reachable from the menu tree ("SettingsScreen").
// Called once by the application before the first window is shown.
void registerSettingsScreens();
