#pragma once

#include "core/clock_ring/hid_calls.h"

#include <QLibrary>
#include <QString>
#include <QStringList>
#include <memory>

// The hidapi library, opened at run time by its soname through the system
// loader; each function is looked up the first time it is called and then
// kept. A missing symbol fails that call (hid_init already in open).
class HidLibraryCalls final : public HidCalls {
public:
    // Debian's two builds of hidapi, the kernel's hidraw first.
    static QStringList defaultNames();

    // The first of the names that loads; HidApiUnavailable with the names
    // tried when none does. Names are sonames found by the system loader
    // (tests give the path of a library of their own).
    static std::unique_ptr<HidLibraryCalls> open(const QStringList& names = defaultNames());

    int init() override;
    int exit() override;
    void* enumerate(std::uint16_t vendorId, std::uint16_t productId) override;
    void freeEnumeration(void* devices) override;
    void* open(std::uint16_t vendorId, std::uint16_t productId, const wchar_t* serialNumber) override;
    int write(void* device, const unsigned char* data, std::size_t length) override;
    int read(void* device, unsigned char* data, std::size_t length) override;
    int setNonblocking(void* device, int nonblock) override;
    void close(void* device) override;

private:
    explicit HidLibraryCalls(std::unique_ptr<QLibrary> library) : library_(std::move(library)) {}

    // The function of this symbol, looked up once; a PosError when the library lacks it.
    template <typename Fn>
    Fn bound(Fn& slot, const char* symbol);

    std::unique_ptr<QLibrary> library_;
    int (*init_)() = nullptr;
    int (*exit_)() = nullptr;
    void* (*enumerate_)(unsigned short, unsigned short) = nullptr;
    void (*freeEnumeration_)(void*) = nullptr;
    void* (*open_)(unsigned short, unsigned short, const wchar_t*) = nullptr;
    int (*write_)(void*, const unsigned char*, std::size_t) = nullptr;
    int (*read_)(void*, unsigned char*, std::size_t) = nullptr;
    int (*setNonblocking_)(void*, int) = nullptr;
    void (*close_)(void*) = nullptr;
};
