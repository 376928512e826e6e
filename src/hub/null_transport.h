#pragma once

#include "hub/device_transport.h"

// Stands in for a transport the hub was not given (a hub without devices, in
// tools and tests): never finds a mouse, so it never reports an event and
// ignores every command.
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
