#pragma once

#include "core/common/check.h"
#include "core/common/pos_error.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <typeinfo>
#include <vector>

// Where the static accessor of a shared service (X::instance()) finds its
// instance: the parts of the service graph (see CommonServices) install
// their services here while they live, and every accessor hands out the one
// installed last. Only the registrations of the areas ask, to build what the
// menu opens; asking while no graph is installed is a programmer's error.
//
// Threads: any thread may ask for an instance. Install before other threads
// start and uninstall after they ended (the composition root does both).
template <typename T>
class SharedInstance {
public:
    SharedInstance() = delete;

    // Makes service the one that get() hands out until it is uninstalled; it
    // hides the one installed before it (another graph).
    static void install(T& service)
    {
        Slot& s = slot();
        std::lock_guard lock(s.mutex);
        s.installed.push_back(&service);
        s.current.store(&service, std::memory_order_release);
    }

    // Takes service back; the one installed before it is handed out again.
    // Nothing happens when service was not installed.
    static void uninstall(T& service)
    {
        Slot& s = slot();
        std::lock_guard lock(s.mutex);
        const auto it = std::find(s.installed.rbegin(), s.installed.rend(), &service);
        if (it == s.installed.rend()) return;
        s.installed.erase(std::next(it).base());
        s.current.store(s.installed.empty() ? nullptr : s.installed.back(), std::memory_order_release);
    }

    // The installed instance, or none while no graph is installed.
    static T* find() { return slot().current.load(std::memory_order_acquire); }

    // The installed instance. Without one the check fails and a PosError is
    // thrown: nothing builds a service outside the graph.
    static T& get()
    {
        T* current = find();
        if (!VAXEL_CHECK(current))
            throw PosError(QStringLiteral("No service graph holds a %1").arg(QString::fromLatin1(typeid(T).name())));
        return *current;
    }

private:
    struct Slot {
        std::mutex mutex;
        std::atomic<T*> current{nullptr};
        std::vector<T*> installed;  // the last one is handed out
    };

    // Never destroyed: an accessor may be asked during exit.
    static Slot& slot()
    {
        static Slot* s = new Slot;
        return *s;
    }
};
