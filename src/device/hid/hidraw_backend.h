#pragma once

#include "device/hid/hid_backend.h"

// hidapi's hidraw flavour.  Constructing it initialises the library, destroying
// it releases the library, so it must outlive every device it opened.
class HidrawBackend final : public HidBackend {
public:
    HidrawBackend();
    ~HidrawBackend() override;
    HidrawBackend(const HidrawBackend &) = delete;
    HidrawBackend &operator=(const HidrawBackend &) = delete;

    std::vector<HidDeviceEntry> enumerate(std::uint16_t vendorId, std::uint16_t productId) override;
    std::unique_ptr<HidDevice> open(const std::string &path) override;

private:
    bool initialised_ = false;
};
