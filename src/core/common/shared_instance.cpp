/*
 * Keeps one process-wide list of callbacks, guarded by a mutex and never destroyed, so it can
 * still be used during exit.
 */
#include "core/common/shared_instance.h"

#include <vector>

namespace {

struct Defaults {
    std::mutex mutex;
    std::vector<std::function<void()>> forgets;  // in the order the defaults were built
};

Defaults& defaults()
{
    static Defaults* d = new Defaults;
    return *d;
}

}  // namespace

void SharedInstances::registerDefault(std::function<void()> forget)
{
    Defaults& d = defaults();
    std::lock_guard lock(d.mutex);
    d.forgets.push_back(std::move(forget));
}

void SharedInstances::resetDefaults()
{
    // Swapped out under the lock but run after its release, so a callback may register again
    // without deadlocking.
    std::vector<std::function<void()>> forgets;
    {
        Defaults& d = defaults();
        std::lock_guard lock(d.mutex);
        forgets.swap(d.forgets);
    }
    for (const auto& forget : forgets) forget();
}
