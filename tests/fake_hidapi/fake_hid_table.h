#pragma once

#include <cstddef>

// The calls a stand-in hidapi library forwards to, set by the test that
// loads it (fake_hid_install).
extern "C" {
struct FakeHidTable {
    int (*init)();
    int (*exit)();
    void* (*enumerate)(unsigned short vendorId, unsigned short productId);
    void (*freeEnumeration)(void* devices);
    void* (*open)(unsigned short vendorId, unsigned short productId, const wchar_t* serialNumber);
    int (*write)(void* device, const unsigned char* data, std::size_t length);
    int (*read)(void* device, unsigned char* data, std::size_t length);
    int (*setNonblocking)(void* device, int nonblock);
    void (*close)(void* device);
};
}
