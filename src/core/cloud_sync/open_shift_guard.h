#pragma once

#include <QString>
#include <optional>

class MachineCredentials;
class PosCloudSyncCoordinator;
class PosSessionService;

// Whether the cloud service still holds a shift of this branch open, asked
// before a new shift is opened on an enrolled till: opening a second one
// would post both into one session of the ERP. A till with a shift open
// already, one that is not enrolled, and one whose server was heard to
// report none are not asked; otherwise the sync round refreshes the answer
// (waiting for a running round first) and a failed refresh leaves the
// stored answer to decide.
//
// Threads: openShiftOnServer blocks (the store, the network, the wait for a
// running round): run it off the UI thread.
class OpenShiftGuard {
public:
    OpenShiftGuard(PosSessionService& sessions, PosCloudSyncCoordinator& coordinator, MachineCredentials& credentials);

    // The server's open shift that stops a new one, or none when it may be
    // opened. version is the application's (sent in the heartbeat).
    std::optional<QString> openShiftOnServer(const QString& version);

private:
    PosSessionService& sessions_;
    PosCloudSyncCoordinator& coordinator_;
    MachineCredentials& credentials_;
};
