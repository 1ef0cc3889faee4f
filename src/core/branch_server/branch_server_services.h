#pragma once

#include "core/branch_server/full_access_check.h"
#include "core/branch_server/local_server_host.h"
#include "core/branch_server/store_server_service.h"
#include "core/branch_server/terminal_inbox_service.h"
#include "core/branch_server/terminal_pairing.h"
#include "core/checkout/checkout_services.h"
#include "core/cloud_sync/cloud_enrollment.h"
#include "core/cloud_sync/sync_services.h"
#include "core/common/shared_installs.h"

// The branch server's part of the service graph (see CommonServices): its
// host and the inbox that turns the terminals' orders into this till's; what
// its screen does with the paired terminals and the cloud enrolment; the
// client of another till's branch server.
struct BranchServerServices : virtual CheckoutServices, virtual SyncServices {
    LocalServerHost branchServerHost{store};
    TerminalInboxService terminalInbox{store, posOrders, outbox};
    TerminalPairing terminalPairing{store, signedInUser};
    // The screen's enrolment is for those who may change the system configuration.
    CloudEnrollment cloudEnrollment{
        store,
        cloudClient,
        machineCredentials,
        catalogSync,
        stockSync,
        cloudOutbox,
        syncCoordinator,
        FullAccessCheck::requirement(signedInUser, QStringLiteral("Enrolling with the cloud"))};
    StoreServerService storeServer{settings};

    SharedInstalls branchServerInstalls{branchServerHost, terminalInbox, storeServer};
};
