#pragma once

#include "core/common/pos_error.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <vector>

// Where the static accessor of a shared service (X::instance()) finds its
// instance. The parts of the service graph (see CommonServices) install
// their services here while they live; every accessor then hands out the
// one installed last. Without an installed instance the first request
// builds a default one with the factory the accessor gives, wired to the
// defaults of its collaborators, and keeps it for the life of the process or
// until SharedInstances::resetDefaults.
//
// Threads: any thread may ask for an instance. Install before other threads
// start and uninstall after they ended (the composition root does both).
namespace SharedInstances {

// Forgets every default built so far, so that the next request builds it
// afresh (tests that point the program at another folder). A forgotten
// default is never handed out again but stays alive, so that a reference
// taken earlier stays valid; installed instances stay installed.
void resetDefaults();

// Records how to forget one default; called by SharedInstance.
void registerDefault(std::function<void()> forget);

}  // namespace SharedInstances

template <typename T>
class SharedInstance {
public:
    SharedInstance() = delete;

    // Makes service the one that get() hands out until it is uninstalled; it
    // hides the one installed before it (another graph, or a default).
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
        s.current.store(s.installed.empty() ? s.fallback : s.installed.back(), std::memory_order_release);
    }

    // The installed instance, else the default, built by makeDefault (which
    // returns a std::unique_ptr<T>) on the first request. A factory that
    // throws builds nothing; the next request tries again.
    template <typename Factory>
    static T& get(Factory&& makeDefault)
    {
        Slot& s = slot();
        if (T* current = s.current.load(std::memory_order_acquire)) return *current;
        std::lock_guard lock(s.mutex);
        if (T* current = s.current.load(std::memory_order_relaxed)) return *current;
        std::unique_ptr<T> made = makeDefault();
        s.fallback = made.release();
        s.current.store(s.fallback, std::memory_order_release);
        SharedInstances::registerDefault(&SharedInstance::forgetDefault);
        return *s.fallback;
    }

private:
    struct Slot {
        std::mutex mutex;
        std::atomic<T*> current{nullptr};
        std::vector<T*> installed;  // the last one is handed out
        T* fallback = nullptr;      // the default, when one was built
    };

    // Never destroyed: a default lives as long as anything may ask for it.
    static Slot& slot()
    {
        static Slot* s = new Slot;
        return *s;
    }

    static void forgetDefault()
    {
        Slot& s = slot();
        std::lock_guard lock(s.mutex);
        if (!s.fallback) return;
        if (s.current.load(std::memory_order_relaxed) == s.fallback)
            s.current.store(nullptr, std::memory_order_release);
        s.fallback = nullptr;  // kept alive for the references handed out
    }
};
