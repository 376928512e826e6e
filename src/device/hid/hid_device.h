#pragma once

#include <chrono>
#include <cstdint>
#include <span>

// An opened HID interface; destroying it closes it.  One thread may read while
// another writes.
class HidDevice {
public:
    virtual ~HidDevice() = default;
    // The number of bytes read, 0 when `timeout` ran out first, -1 on failure.
    virtual int read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) = 0;
    // The number of bytes written, -1 on failure.
    virtual int write(std::span<const std::uint8_t> report) = 0;
};
