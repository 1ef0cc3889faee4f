#pragma once

#include "core/cloud_seams/pos_cloud_status.h"

#include <QObject>
#include <mutex>
#include <optional>

// Where the sync round publishes the till's cloud status and where the views
// that show it (the launchers' cloud icon, the sync indicator, the sync
// inventory) read it. Nothing is published before the first round that
// reached the heartbeat or failed.
//
// Threads: any. changed is emitted on the publishing thread; views connect to
// it queued.
class CloudStatusFeed : public QObject {
    Q_OBJECT
public:
    CloudStatusFeed() = default;

    std::optional<PosCloudStatus> current() const;
    // Replaces the status whole; changed follows when it differs.
    void publish(const PosCloudStatus& status);
    // Back to nothing published (tests).
    void clear();

Q_SIGNALS:
    void changed();

private:
    mutable std::mutex mutex_;
    std::optional<PosCloudStatus> status_;
};
