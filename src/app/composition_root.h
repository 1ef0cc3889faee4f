#pragma once

#include "core/branch_server/branch_server_services.h"
#include "core/catalog/catalog_services.h"
#include "core/clock_ring/clock_ring_services.h"
#include "core/cloud_sync/cloud_cashier_services.h"
#include "core/cloud_sync/sync_services.h"
#include "core/dashboard/analytics_services.h"
#include "core/dashboard/dashboard_services.h"
#include "core/delivery/delivery_services.h"
#include "core/documents/documents_services.h"
#include "core/labels/labels_services.h"
#include "core/manufacturing/manufacturing_services.h"
#include "core/printing/printing_services.h"
#include "core/purchasing/purchasing_services.h"
#include "core/sales/sales_services.h"
#include "core/shell/shell_services.h"
#include "core/shifts/shifts_services.h"

#include <utility>

// The program's service graph: every shared service, built once in
// dependency order, each handed its collaborators (folders, settings, the
// cloud API address and the other services it uses) by the part of its area
// (see CommonServices). While the root lives every X::instance() hands out
// the root's X; the registrations of the areas use that to build the
// screens the menu opens. Build it right after the application object,
// before anything asks for a shared service, and keep it until the event
// loop has ended. Building touches no file: each store opens its files on
// first use.
//
// Threads: build it on the UI thread before other threads start; destroy it
// there too, which first waits for the work of the shared thread pool and of
// the print queue.
class CompositionRoot final : public virtual ShiftsServices,
                              public virtual PrintingServices,
                              public virtual ShellServices,
                              public virtual CatalogServices,
                              public virtual DocumentsServices,
                              public virtual LabelsServices,
                              public virtual SalesServices,
                              public virtual PurchasingServices,
                              public virtual DeliveryServices,
                              public virtual ClockRingServices,
                              public virtual BranchServerServices,
                              public virtual ManufacturingServices,
                              public virtual DashboardServices,
                              public virtual AnalyticsServices,
                              public virtual SyncServices,
                              public virtual CloudCashierServices {
public:
    CompositionRoot() = default;
    // The program's graph with other options (the walk through every screen
    // in the tests).
    explicit CompositionRoot(ServiceOptions options) : CommonServices(std::move(options)) {}
    ~CompositionRoot();
};
