/*
 * Wraps the hidapi calls for one use of the pad, which it finds by its USB ids.
 */
#include "core/clock_ring/hid_api.h"

std::unique_ptr<HidApi> HidApi::load(const HidSource& source)
{
    std::unique_ptr<HidApi> api(new HidApi(source()));
    api->calls_->init();
    return api;
}

bool HidApi::isPresent()
{
    void* devices = calls_->enumerate(kVendorId, kProductId);
    if (!devices) return false;
    calls_->freeEnumeration(devices);
    return true;
}

std::optional<HidDevice> HidApi::open()
{
    void* handle = calls_->open(kVendorId, kProductId, nullptr);
    if (!handle) return std::nullopt;
    // The device keeps a pointer to the calls, so it must not outlive this HidApi.
    return std::optional<HidDevice>(std::in_place, *calls_, handle);
}

int HidApi::dispose() { return calls_->exit(); }
