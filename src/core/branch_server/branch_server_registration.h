#pragma once

#include "core/shell/startup_plugins.h"

class LocalServerHost;
class TerminalInboxService;

// Start-up's branch server steps: the host, then the inbox.
void registerBranchServer(StartupPlugins& plugins, LocalServerHost& host, TerminalInboxService& inbox);
