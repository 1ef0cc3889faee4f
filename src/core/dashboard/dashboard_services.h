#pragma once

#include "core/accounting/accounting_services.h"
#include "core/dashboard/bi_figures.h"
#include "core/dashboard/dashboard_figures.h"
#include "core/dashboard/kpi_figures.h"
#include "core/dashboard/low_stock_items.h"
#include "core/data/data_services.h"

// The dashboard's part of the service graph (see CommonServices): the sums
// behind the home dashboard's charts and the BI report, its money figures
// and its stock alerts.
struct DashboardServices : virtual DataServices, virtual AccountingServices {
    DashboardFigures dashboardFigures{store};
    BiFigures biFigures{store};
    KpiFigures kpiFigures{store, accounting, accountingReports, outbox};
    LowStockItems lowStockItems{store};
};
