#pragma once

#include "core/clock_ring/hid_calls.h"

#include <cstdint>
#include <optional>
#include <vector>

// One open handle of the pad, closed once.
class HidDevice {
public:
    // The size of the buffer one read takes; a longer report is cut to it.
    static constexpr std::size_t kReadSize = 64;

    HidDevice(HidCalls& calls, void* handle) : calls_(&calls), handle_(handle) {}
    HidDevice(HidDevice&& other) noexcept;
    HidDevice& operator=(HidDevice&&) = delete;
    HidDevice(const HidDevice&) = delete;
    ~HidDevice();

    int setNonBlocking();
    // hid_write's result unchanged: bytes written, negative on error.
    int write(const std::vector<std::uint8_t>& bytes);
    // None on an error, an empty array when nothing is waiting, else the report.
    std::optional<std::vector<std::uint8_t>> readOnce();
    // hid_close on the first call; later calls do nothing.
    void close();

private:
    HidCalls* calls_;
    void* handle_;
    bool closed_ = false;
};
