#pragma once

#include "core/common/shared_instance.h"

#include <functional>
#include <vector>

// Installs services as the shared instances (SharedInstance<T>::install) for
// its own life: built with the services, it installs each of them; destroyed,
// it takes them back, the last first. A part of the service graph holds one
// as its last member, so that its services are the shared ones from the
// moment they are all built until the first of them goes.
//
// Threads: as SharedInstance.
class SharedInstalls {
public:
    template <typename... Services>
    explicit SharedInstalls(Services&... services)
    {
        (add(services), ...);
    }
    ~SharedInstalls()
    {
        for (auto it = uninstalls_.rbegin(); it != uninstalls_.rend(); ++it) (*it)();
    }
    SharedInstalls(const SharedInstalls&) = delete;
    SharedInstalls& operator=(const SharedInstalls&) = delete;

private:
    template <typename T>
    void add(T& service)
    {
        SharedInstance<T>::install(service);
        uninstalls_.push_back([&service] { SharedInstance<T>::uninstall(service); });
    }

    std::vector<std::function<void()>> uninstalls_;
};
