/*
 * Each call is passed straight to hidapi on the owned handle, and the handle is closed when the
 * object is destroyed.
 */
#include "device/hid/hidraw_device.h"

#include <hidapi/hidapi.h>

HidrawDevice::HidrawDevice(hid_device *handle)
    : handle_(handle)
{
}

HidrawDevice::~HidrawDevice()
{
    hid_close(handle_);
}

int HidrawDevice::read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout)
{
    // The timeout is narrowed to int milliseconds. hid_read_timeout's result (bytes read, 0 on
    // timeout, -1 on error) is what HidDevice::read promises.
    return hid_read_timeout(handle_, buffer.data(), buffer.size(), static_cast<int>(timeout.count()));
}

int HidrawDevice::write(std::span<const std::uint8_t> report)
{
    return hid_write(handle_, report.data(), report.size());
}
