#pragma once

#include "core/cloud_seams/pos_terminal_identity.h"
#include "core/cloud_sync/pos_open_shift_summary.h"

#include <QString>
#include <functional>
#include <optional>

class MachineCredentials;
class PosSessionService;
class SettingsService;
class SimpleDatabaseService;

// What the cloud till's screens show of this till: the open shift's
// figures and the till's names.
//
// Threads: both read the store: run them off the UI thread.
class CloudTillFacts {
public:
    using HostName = std::function<QString()>;

    // hostName gives the computer's name (the system's when empty).
    CloudTillFacts(SimpleDatabaseService& store, PosSessionService& sessions, SettingsService& settings,
                   MachineCredentials& credentials, HostName hostName = {});

    // The open shift's figures; none without an open shift with an id, and
    // on any failure (logged).
    std::optional<PosOpenShiftSummary> readOpenShiftSummary();
    // The till's names, with the signed-in e-mail when the caller knows it.
    // Throws only when the host name is unusable and the branch context is
    // not loaded.
    PosTerminalIdentity readTerminalIdentity(const std::optional<QString>& signedInEmail = std::nullopt);

private:
    SimpleDatabaseService& store_;
    PosSessionService& sessions_;
    SettingsService& settings_;
    MachineCredentials& credentials_;
    HostName hostName_;
};
