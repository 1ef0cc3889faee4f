#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <optional>

// What a service graph (CommonServices and the parts built on it) is built
// with beyond the program's folders, which AppPaths gives. The defaults are
// the program's own; tests and benchmarks change a few of them.
struct ServiceOptions {
    // Whether the till is enrolled with the cloud service; empty: its machine
    // credentials say.
    std::function<bool()> isEnrolled;
    // Whether the reconciliations of payments go to the cloud service as an
    // enrolled till's do; empty: as the enrolment says.
    std::function<bool()> reconcilesWithCloud;
    // The PBKDF2 iterations of the password hashes the user store writes;
    // none: the standard strength.
    std::optional<int> passwordIterations;
    // How the stock recalculation pauses between two moved variants; empty:
    // the calling thread sleeps.
    std::function<void(std::chrono::milliseconds)> recalculationPause;
    // Whether closing a shift makes the automatic backup.
    bool backupOnShiftClose = true;
    // The cloud middleware's base address; empty: the built-in one.
    QString cloudApiUrl;
    // The time-out of each request to it; none: the built-in one.
    std::optional<std::chrono::milliseconds> cloudTimeout;
    // The older cloud service's origin (its account, event outbox and
    // analytics); empty: the built-in one.
    QString olderCloudOrigin;
    // The time-out of each analytics request; none: the built-in one.
    std::optional<std::chrono::milliseconds> analyticsTimeout;
};
