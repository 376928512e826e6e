#pragma once

#include "hub/device_transport.h"

// Stands in for the Bluetooth LE transport until there is one: never finds a
// mouse, so it never reports an event and ignores every command.
class NullBleTransport final : public DeviceTransport {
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
