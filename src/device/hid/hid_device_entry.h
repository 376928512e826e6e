#pragma once

#include <cstdint>
#include <string>

// One interface of an enumeration: what the transport chooses by.
struct HidDeviceEntry {
    std::string path;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t usagePage = 0;
};
