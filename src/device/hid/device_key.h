#pragma once

#include <QString>

#include <cstdint>

// The name under which the watcher reports a receiver interface, e.g.
// "28e9:1830:65283": vendor (hex, '0'-filled to 4), product (hex, space-filled
// to 4), primary usage page (decimal).
class DeviceKey {
public:
    static QString format(std::uint32_t vendorId, std::uint32_t productId, std::uint32_t usagePage);
};
