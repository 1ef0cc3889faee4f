#pragma once

#include "core/branch_server/local_server_host.h"
#include "core/branch_server/terminal_inbox_service.h"
#include "core/checkout/checkout_services.h"
#include "core/common/shared_installs.h"

// The branch server's part of the service graph (see CommonServices): its
// host and the inbox that turns the terminals' orders into this till's.
struct BranchServerServices : virtual CheckoutServices {
    LocalServerHost branchServerHost{store};
    TerminalInboxService terminalInbox{store, posOrders, outbox};

    SharedInstalls branchServerInstalls{branchServerHost, terminalInbox};
};
