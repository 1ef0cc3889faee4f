#include "core/clock_ring/hid_device.h"

#include <algorithm>

HidDevice::HidDevice(HidDevice&& other) noexcept : calls_(other.calls_), handle_(other.handle_), closed_(other.closed_)
{
    other.closed_ = true;
    other.handle_ = nullptr;
}

// A device left open is closed with it, also when an error ends its use.
HidDevice::~HidDevice()
{
    try {
        close();
    } catch (const std::exception&) {
        // A library without hid_close: the handle goes with the process.
    }
}

int HidDevice::setNonBlocking() { return calls_->setNonblocking(handle_, 1); }

int HidDevice::write(const std::vector<std::uint8_t>& bytes)
{
    const std::vector<unsigned char> buffer(bytes.begin(), bytes.end());
    return calls_->write(handle_, buffer.data(), buffer.size());
}

std::optional<std::vector<std::uint8_t>> HidDevice::readOnce()
{
    std::vector<unsigned char> buffer(kReadSize, 0);
    const int n = calls_->read(handle_, buffer.data(), buffer.size());
    if (n < 0) return std::nullopt;
    const std::size_t kept = std::min<std::size_t>(std::size_t(n), kReadSize);
    return std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(kept));
}

void HidDevice::close()
{
    if (closed_) return;
    closed_ = true;
    calls_->close(handle_);
    handle_ = nullptr;
}
