// A stand-in for the hidapi library with its symbols, forwarding each call
// to the table a test installs; built a second time without hid_read.
#include "fake_hid_table.h"

// C linkage keeps the names unmangled, so they can be looked up as hidapi's own; default
// visibility exports them even if the build hides symbols.
#define FAKE_HID_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// Borrowed, not owned. Each forwarder reads through it without a check, so a table must be
// installed before the first hid call.
const FakeHidTable* installed = nullptr;
}

// Keeps the pointer rather than a copy, so the table must outlive the calls made through it; a
// later install replaces it.
FAKE_HID_EXPORT void fake_hid_install(const FakeHidTable* table) { installed = table; }

FAKE_HID_EXPORT int hid_init() { return installed->init(); }
FAKE_HID_EXPORT int hid_exit() { return installed->exit(); }
FAKE_HID_EXPORT void* hid_enumerate(unsigned short vendorId, unsigned short productId)
{
    return installed->enumerate(vendorId, productId);
}
FAKE_HID_EXPORT void hid_free_enumeration(void* devices) { installed->freeEnumeration(devices); }
FAKE_HID_EXPORT void* hid_open(unsigned short vendorId, unsigned short productId, const wchar_t* serialNumber)
{
    return installed->open(vendorId, productId, serialNumber);
}
FAKE_HID_EXPORT int hid_write(void* device, const unsigned char* data, std::size_t length)
{
    return installed->write(device, data, length);
}
#ifndef FAKE_HIDAPI_WITHOUT_READ
FAKE_HID_EXPORT int hid_read(void* device, unsigned char* data, std::size_t length)
{
    return installed->read(device, data, length);
}
#endif
FAKE_HID_EXPORT int hid_set_nonblocking(void* device, int nonblock)
{
    return installed->setNonblocking(device, nonblock);
}
FAKE_HID_EXPORT void hid_close(void* device) { installed->close(device); }
