#pragma once

#include <QDateTime>
#include <QHashFunctions>
#include <optional>

// What the till knows of its backend connection. The cloud sync makes it
// from the status its coordinator publishes; offline, nothing pending and no
// last sync while none was published.
struct PosBackendState {
    bool online = false;
    // Operations waiting in the cloud log.
    int pending = 0;
    std::optional<QDateTime> lastSync;

    friend bool operator==(const PosBackendState& a, const PosBackendState& b)
    {
        return a.online == b.online && a.pending == b.pending && a.lastSync == b.lastSync;
    }
    friend bool operator!=(const PosBackendState& a, const PosBackendState& b) { return !(a == b); }
};

inline size_t qHash(const PosBackendState& state, size_t seed = 0)
{
    return qHashMulti(seed, state.online, state.pending,
                      state.lastSync ? state.lastSync->toMSecsSinceEpoch() : qint64(-1));
}
