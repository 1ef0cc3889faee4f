#pragma once

#include "core/common/common_services.h"

#include <utility>

// The parts of the service graph given (CheckoutServices, UsersServices, ...)
// and every part they use, each built once, with the options given: what a
// test, a benchmark or a helper program needs of the program's services,
// wired as the program wires them. See CommonServices.
template <typename... Parts>
class ServiceGraph final : public virtual Parts... {
public:
    explicit ServiceGraph(ServiceOptions options = {}) : CommonServices(std::move(options)) {}
};
