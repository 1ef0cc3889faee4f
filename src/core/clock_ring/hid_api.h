#pragma once

#include "core/clock_ring/hid_calls.h"
#include "core/clock_ring/hid_device.h"

#include <functional>
#include <memory>
#include <optional>

// Where a binding gets its hidapi calls: the library (HidLibraryCalls::open)
// or, in tests, a fake pad. Throws HidApiUnavailable when there are none.
using HidSource = std::function<std::unique_ptr<HidCalls>()>;

// One short use of hidapi for the clock-ring pad (USB 1a86:e010), between
// its own hid_init (load) and hid_exit (dispose). Not shared between threads.
class HidApi {
public:
    static constexpr std::uint16_t kVendorId = 0x1A86;
    static constexpr std::uint16_t kProductId = 0xE010;

    // Takes the calls and runs hid_init once (its value is ignored).
    static std::unique_ptr<HidApi> load(const HidSource& source);

    // Whether the pad is plugged in (the list hidapi gives is freed again).
    bool isPresent();
    // The pad, or none when it cannot be opened.
    std::optional<HidDevice> open();
    // hid_exit; callers ignore its value.
    int dispose();

private:
    explicit HidApi(std::unique_ptr<HidCalls> calls) : calls_(std::move(calls)) {}

    std::unique_ptr<HidCalls> calls_;
};
