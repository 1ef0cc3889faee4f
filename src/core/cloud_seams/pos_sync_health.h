#pragma once

#include "core/cloud_seams/pos_cloud_status.h"

#include <optional>

// How the till reaches the cloud service, as far as it knows.
enum class PosConnectionState { online, offline, unknown };

// The connection the sync round's published status gives: unknown before
// it published any, else online or offline as its last round left it.
inline PosConnectionState connectionOf(const std::optional<PosCloudStatus>& status)
{
    if (!status) return PosConnectionState::unknown;
    return status->online ? PosConnectionState::online : PosConnectionState::offline;
}

// What the sync indicator shows.
enum class PosSyncUiState { synced, syncing, offline, error };

// A snapshot of the cloud log for the sync indicator: the connection and the
// counts of queued, accepted, failed and dead operations.
struct PosSyncHealth {
    PosConnectionState connection = PosConnectionState::unknown;
    int queued = 0;
    int accepted = 0;
    int failed = 0;
    int dead = 0;

    // error when any operation failed or is dead; else offline when the
    // connection is not online; else synced when nothing is queued or
    // accepted; else syncing.
    PosSyncUiState state() const
    {
        if (failed + dead > 0) return PosSyncUiState::error;
        if (connection != PosConnectionState::online) return PosSyncUiState::offline;
        if (queued + accepted < 1) return PosSyncUiState::synced;
        return PosSyncUiState::syncing;
    }
};
