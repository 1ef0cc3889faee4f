/*
 * Fills two start-up hooks with lambdas that hold the host and the inbox by reference, so both
 * must outlive the hooks; nothing starts until a hook is called.
 */
#include "core/branch_server/branch_server_registration.h"

#include "core/branch_server/local_server_host.h"
#include "core/branch_server/terminal_inbox_service.h"

void registerBranchServer(StartupPlugins& plugins, LocalServerHost& host, TerminalInboxService& inbox)
{
    plugins.branchServerHost = [&host](const BranchServerLaunch& launch) {
        host.start(LocalServerConfig{launch.dataDirectory, static_cast<int>(launch.port), launch.branchId,
                                     launch.appVersion.isEmpty() ? QStringLiteral("dev") : launch.appVersion});
    };
    plugins.terminalInbox = [&inbox] { inbox.start(); };
}
