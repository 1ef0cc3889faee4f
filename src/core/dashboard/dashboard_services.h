#pragma once

#include "core/dashboard/bi_figures.h"
#include "core/dashboard/dashboard_figures.h"
#include "core/data/data_services.h"

// The dashboard's part of the service graph (see CommonServices): the sums
// behind the home dashboard's charts and the BI report.
struct DashboardServices : virtual DataServices {
    DashboardFigures dashboardFigures{store};
    BiFigures biFigures{store};
};
