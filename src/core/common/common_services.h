#pragma once

#include "core/common/preferences_store.h"
#include "core/common/secure_store.h"
#include "core/common/service_options.h"
#include "core/common/shared_installs.h"

#include <utility>

// The first part of the program's service graph: the options the graph is
// built with, the secure store and the preferences.
//
// The graph has one part per area that keeps shared services: a struct named
// after the area (DataServices, CheckoutServices, ...) that holds the area's
// services as members in dependency order and derives, virtually, from the
// parts of the areas it uses. Each part is therefore built once, after the
// parts it uses, and each member is handed its collaborators by the members
// built before it; nothing in a service reaches another through instance().
// The composition root derives from the parts at the top and so builds the
// whole graph; tests and benchmarks build the parts they need
// (ServiceGraph). The last member of each part installs its services: while
// a part lives, X::instance() hands out its X.
//
// Building touches no file: each store opens its files on first use.
//
// Threads: build and destroy a graph on one thread, before the threads that
// use it start and after they have ended.
struct CommonServices {
    CommonServices() = default;
    explicit CommonServices(ServiceOptions options) : options(std::move(options)) {}

    ServiceOptions options;
    SecureStore secureStore;
    PreferencesStore preferences{PreferencesStore::defaultFilePath(), secureStore};

    SharedInstalls commonInstalls{secureStore, preferences};
};
