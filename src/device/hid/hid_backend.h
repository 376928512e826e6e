#pragma once

#include "device/hid/hid_device.h"
#include "device/hid/hid_device_entry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The HID library as the transport needs it.
class HidBackend {
public:
    virtual ~HidBackend() = default;
    // Every interface of the devices with these ids, in the library's order.
    virtual std::vector<HidDeviceEntry> enumerate(std::uint16_t vendorId, std::uint16_t productId) = 0;
    // Null when the interface cannot be opened.
    virtual std::unique_ptr<HidDevice> open(const std::string &path) = 0;
};
