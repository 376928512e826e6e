#pragma once

#include "hub/device_transport.h"

class HIDApiManager;

// The USB receiver transport as the hub sees it; its events are passed on
// unchanged and on the same thread, so that nested events stay nested.
class HidTransport final : public DeviceTransport {
    Q_OBJECT
public:
    explicit HidTransport(HIDApiManager &manager, QObject *parent = nullptr);

    bool openDev() override;
    void closeDev() override;
    void sendMicVoiceMode(std::uint8_t mode) override;
    void sendMicRecordState(std::uint8_t state) override;
    void sendDpi(std::uint8_t code) override;
    bool connState() const override;

private:
    HIDApiManager &manager_;
};
