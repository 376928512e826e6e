/*
 * Declares the hidapi-backed HidDevice. hidapi's handle struct is only forward-declared, so this
 * header does not pull in hidapi.
 */
#pragma once

#include "device/hid/hid_device.h"

// hidapi's hid_device is a typedef of this struct, so this names the same handle type.
struct hid_device_;

// One interface opened through hidapi; owns the handle.
class HidrawDevice final : public HidDevice {
public:
    // Takes ownership: the destructor closes the handle, so no one else may close it.
    explicit HidrawDevice(hid_device_ *handle);
    ~HidrawDevice() override;
    HidrawDevice(const HidrawDevice &) = delete;
    HidrawDevice &operator=(const HidrawDevice &) = delete;

    int read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) override;
    int write(std::span<const std::uint8_t> report) override;

private:
    hid_device_ *handle_;
};
