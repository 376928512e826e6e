#pragma once

#include "hub/device_transport.h"

// Stands in for a transport the program does not have (the Bluetooth LE one
// until it exists, both in tools and tests without devices): never finds a
// mouse, so it never reports an event and ignores every command.
class NullTransport final : public DeviceTransport {
    Q_OBJECT
public:
    using DeviceTransport::DeviceTransport;

    bool openDev() override { return false; }
    void closeDev() override { }
    void sendMicVoiceMode(std::uint8_t) override { }
    void sendMicRecordState(std::uint8_t) override { }
    void sendDpi(std::uint8_t) override { }
    bool connState() const override { return false; }
};
