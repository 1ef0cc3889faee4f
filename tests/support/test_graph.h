#pragma once

#include "core/common/common_services.h"
#include "support/temp_data_folder.h"

#include <QThreadPool>
#include <chrono>
#include <functional>
#include <utility>

// The options of a test's service graph: a till whose enrolment isEnrolled
// says (not enrolled when none is given), password hashes that are quick to
// make, stock recalculations without the pause between variants, and no
// automatic backup when a shift closes.
inline ServiceOptions testServiceOptions(std::function<bool()> isEnrolled = {})
{
    ServiceOptions options;
    options.isEnrolled = isEnrolled ? std::move(isEnrolled) : [] { return false; };
    options.passwordIterations = 1000;
    options.recalculationPause = [](std::chrono::milliseconds) {};
    options.backupOnShiftClose = false;
    return options;
}

// The temporary folder of a TestGraph, made before its services.
struct TestGraphFolder {
    TempDataFolder home;
};

// The program's services of the parts given and of every part they use, over
// a fresh temporary folder (home), each part built once and wired as the
// program wires it (see CommonServices), with testServiceOptions() unless
// other options are given. While it lives its services are the shared ones.
// A test of an area names that area's part (or parts below it): it links
// only what those use.
//
//     TestGraph<CheckoutServices> graph;
//     graph.store.initialize();
//     graph.posOrders.createOrder(order);
template <typename... Parts>
class TestGraph final : public virtual TestGraphFolder, public virtual Parts... {
public:
    explicit TestGraph(ServiceOptions options = testServiceOptions()) : CommonServices(std::move(options)) {}
    // Work a test's screens left on the shared pool reads these services:
    // it ends before they go. Each test executable runs many tests in one
    // process, so such work would otherwise run on into the next test.
    ~TestGraph() { QThreadPool::globalInstance()->waitForDone(30000); }
};
