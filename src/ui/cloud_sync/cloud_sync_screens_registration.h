#pragma once

#include <QString>
#include <functional>

class CloudStatusFeed;
class CloudSyncService;
class OutboxDelivery;
class PosCloudOutboxService;
class PosInventoryService;

// What the sync inventory and the sync indicator read and start.
struct CloudSyncScreenServices {
    PosInventoryService& inventory;
    PosCloudOutboxService& cloudOutbox;
    OutboxDelivery& olderOutbox;
    CloudStatusFeed& status;
    CloudSyncService& account;
    // Whether the till is enrolled (may block briefly).
    std::function<bool()> isEnrolled;
    // The stored account token of the older cloud ("" when none).
    std::function<QString()> accountToken;
    // The ledger's financial snapshot event.
    std::function<void()> financialSnapshot;
};

// Registers the sync inventory ("PosInventoryScreen") with the menu's
// screens, the sync indicator's counts and taps, and the cloud status the
// launchers' cloud icon follows. The application calls it once at start.
void registerCloudSyncScreens(CloudSyncScreenServices services);
