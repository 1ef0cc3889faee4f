#pragma once

#include <functional>
#include <string>
#include <vector>

// Start-up repairs registered with the table store for the scope's life: the
// repairs that the registration adds are unregistered again at its end, so
// that the tests after it see the store's hooks as they were.
class StartupRepairsScope {
public:
    // The repairs that registration adds (none when it is empty).
    explicit StartupRepairsScope(const std::function<void()>& registration);
    ~StartupRepairsScope();
    StartupRepairsScope(const StartupRepairsScope&) = delete;
    StartupRepairsScope& operator=(const StartupRepairsScope&) = delete;

private:
    std::vector<std::string> added_;
};
