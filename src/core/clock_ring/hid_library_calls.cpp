/*
 * Binds hidapi at run time: open takes the first library that loads, and each forwarding method
 * looks up its function through bound when first called. A library that lacks a symbol therefore
 * still loads, and just the call that needs it throws.
 */
#include "core/clock_ring/hid_library_calls.h"

#include "core/clock_ring/hid_api_unavailable.h"

QStringList HidLibraryCalls::defaultNames()
{
    // Tried in this order, so the hidraw build wins when both are installed.
    return {QStringLiteral("libhidapi-hidraw.so.0"), QStringLiteral("libhidapi-libusb.so.0")};
}

std::unique_ptr<HidLibraryCalls> HidLibraryCalls::open(const QStringList& names)
{
    // Collects the names for the error message, which lists them all when none loads.
    QStringList tried;
    for (const QString& name : names) {
        tried << name;
        auto library = std::make_unique<QLibrary>(name);
        if (library->load()) return std::unique_ptr<HidLibraryCalls>(new HidLibraryCalls(std::move(library)));
    }
    throw HidApiUnavailable(QStringLiteral("hidapi not found (tried: %1)").arg(tried.join(QStringLiteral(", "))));
}

template <typename Fn>
Fn HidLibraryCalls::bound(Fn& slot, const char* symbol)
{
    // The slot caches the address, so later calls skip the lookup. A failed lookup leaves it null
    // and is tried again next time. The slot has no lock, which suits one use staying on one
    // thread.
    if (!slot) {
        slot = reinterpret_cast<Fn>(library_->resolve(symbol));
        if (!slot) {
            throw PosError(
                QStringLiteral("symbol %1 not found in %2").arg(QString::fromLatin1(symbol), library_->fileName()));
        }
    }
    return slot;
}

int HidLibraryCalls::init() { return bound(init_, "hid_init")(); }
int HidLibraryCalls::exit() { return bound(exit_, "hid_exit")(); }
void* HidLibraryCalls::enumerate(std::uint16_t vendorId, std::uint16_t productId)
{
    return bound(enumerate_, "hid_enumerate")(vendorId, productId);
}
void HidLibraryCalls::freeEnumeration(void* devices) { bound(freeEnumeration_, "hid_free_enumeration")(devices); }
void* HidLibraryCalls::open(std::uint16_t vendorId, std::uint16_t productId, const wchar_t* serialNumber)
{
    return bound(open_, "hid_open")(vendorId, productId, serialNumber);
}
int HidLibraryCalls::write(void* device, const unsigned char* data, std::size_t length)
{
    return bound(write_, "hid_write")(device, data, length);
}
int HidLibraryCalls::read(void* device, unsigned char* data, std::size_t length)
{
    return bound(read_, "hid_read")(device, data, length);
}
int HidLibraryCalls::setNonblocking(void* device, int nonblock)
{
    return bound(setNonblocking_, "hid_set_nonblocking")(device, nonblock);
}
void HidLibraryCalls::close(void* device) { bound(close_, "hid_close")(device); }
