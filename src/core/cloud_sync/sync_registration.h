#pragma once

class CloudSyncService;
class PosCloudSyncCoordinator;
struct StartupPlugins;

// Plugs the sync round and the older cloud account into the start-up steps
// and the periodic work: the 60-second tick and the stock snapshot start the
// coordinator's work, the older outbox's delivery starts the account's, the
// start-up step starts the account's watch, and its connection changes reach
// the reconnect handler on the account's thread. Nothing here waits for the
// network.
void registerSyncRound(StartupPlugins& plugins, PosCloudSyncCoordinator& coordinator, CloudSyncService& account);
