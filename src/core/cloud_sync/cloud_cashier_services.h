#pragma once

#include "core/cloud_sync/cashier_identity_service.h"
#include "core/cloud_sync/cloud_enrollment.h"
#include "core/cloud_sync/cloud_till_facts.h"
#include "core/cloud_sync/open_shift_guard.h"
#include "core/cloud_sync/service_man_creation.h"
#include "core/cloud_sync/stock_override_approval.h"
#include "core/cloud_sync/sync_services.h"
#include "core/shifts/shifts_services.h"

// The cloud cashier's part of the service graph (see CommonServices): the
// enrolment in front of the sign-in (open to anyone: nobody is signed in
// yet), the cloud sign-in of a cashier into a local account, the manager's stock
// override, the service man made in the ERP, the check of the server's open
// shift before a new one and what the cloud till's screens show of it.
struct CloudCashierServices : virtual SyncServices, virtual ShiftsServices {
    CloudEnrollment tillEnrollment{store,     cloudClient, machineCredentials, catalogSync,
                                   stockSync, cloudOutbox, syncCoordinator};
    CashierIdentityService cashierIdentity{users, cashierSession, machineCredentials, cloudClient};
    StockOverrideApproval stockOverrideApproval{machineCredentials, cloudClient, users};
    ServiceManCreation serviceManCreation{eventMapper, cloudOutbox, cloudOperations, machineCredentials, cloudClient};
    OpenShiftGuard openShiftGuard{posSessions, syncCoordinator, machineCredentials};
    CloudTillFacts tillFacts{store, posSessions, settings, machineCredentials};
};
