#pragma once

#include "ui/dashboard/pos_dashboard_services.h"

// Makes the menu tree's "PosDashboardScreen" (the point of sale's home
// dashboard, under the right pos.dashboard) reachable. Called once by the
// application before the first window is shown; the services outlive every
// window.
void registerHomeDashboard(PosDashboardServices services);
