#pragma once

#include <QDateTime>
#include <optional>

// The till's link to the cloud service as the last sync round left it:
// online after a heartbeat the service answered, offline after a round that
// failed (the time of the last answered heartbeat kept), with the number of
// operations still queued at that moment.
struct PosCloudStatus {
    bool online = false;
    std::optional<QDateTime> lastHeartbeatAt;
    long long queueDepth = 0;

    bool operator==(const PosCloudStatus&) const = default;
};
