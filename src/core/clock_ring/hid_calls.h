#pragma once

#include <cstddef>
#include <cstdint>

// The nine calls of the hidapi library that the pad needs, with its native
// signatures. The library binding (HidLibraryCalls) forwards them to the
// loaded library; tests put a fake pad behind them.
class HidCalls {
public:
    virtual ~HidCalls() = default;

    virtual int init() = 0;
    virtual int exit() = 0;
    // The device-information list of the matching devices, null when none.
    virtual void* enumerate(std::uint16_t vendorId, std::uint16_t productId) = 0;
    virtual void freeEnumeration(void* devices) = 0;
    // A device handle, null on failure.
    virtual void* open(std::uint16_t vendorId, std::uint16_t productId, const wchar_t* serialNumber) = 0;
    // Bytes written, negative on error.
    virtual int write(void* device, const unsigned char* data, std::size_t length) = 0;
    // Bytes read, 0 when nothing is waiting, negative on error.
    virtual int read(void* device, unsigned char* data, std::size_t length) = 0;
    virtual int setNonblocking(void* device, int nonblock) = 0;
    virtual void close(void* device) = 0;
};
