/*
 * Turns holding back the store's connections into a barrier object and tells the listeners about
 * both ends of it. raise and the barrier's lift come in pairs; the list of listeners has a mutex
 * of its own.
 */
#include "core/data/restore_gate.h"

#include "core/common/log.h"
#include "core/data/table_store_connections.h"

RestoreBarrier RestoreGate::raise(std::chrono::milliseconds drainTimeout)
{
    connections_.holdBack(TableStoreConnections::Hold::restore, drainTimeout,
                          QStringLiteral("The restore cannot start; nothing was changed"));
    // Reached only when holdBack returned: if it throws, no listener hears Started and no barrier
    // exists.
    tell(RestorePhase::Started);
    return RestoreBarrier(this);
}

void RestoreGate::lift() noexcept
{
    connections_.release(TableStoreConnections::Hold::restore);
    tell(RestorePhase::Ended);
}

bool RestoreGate::raised() const { return connections_.restoreHeld(); }

int RestoreGate::addListener(Listener listener)
{
    std::lock_guard lock(listenersMutex_);
    const int id = nextListenerId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void RestoreGate::removeListener(int id)
{
    std::lock_guard lock(listenersMutex_);
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void RestoreGate::tell(RestorePhase phase) noexcept
{
    // The listeners are called from a copy, without the mutex, so one may add or remove listeners
    // while it runs. One removed meanwhile can still get this call.
    std::vector<Listener> listeners;
    {
        std::lock_guard lock(listenersMutex_);
        for (const auto& entry : listeners_) listeners.push_back(entry.second);
    }
    for (const auto& listener : listeners) {
        try {
            listener(phase);
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("Restore listener failed: ") + QString::fromUtf8(e.what()));
        } catch (...) {
            Log::warn(QStringLiteral("Restore listener failed"));
        }
    }
}
