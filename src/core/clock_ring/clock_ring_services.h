#pragma once

#include "core/clock_ring/card_device_service.h"
#include "core/common/common_services.h"
#include "core/common/shared_installs.h"

// The clock-ring pad's part of the service graph (see CommonServices).
struct ClockRingServices : virtual CommonServices {
    CardDeviceService cardDevice;
    SharedInstalls clockRingInstalls{cardDevice};
};
