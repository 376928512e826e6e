#pragma once

#include "hub/device_transport.h"

class BLEApiManager;

// The Bluetooth LE transport as the hub sees it; its events are passed on
// unchanged and on the same thread, so that nested events stay nested.
class BleTransport final : public DeviceTransport {
    Q_OBJECT
public:
    explicit BleTransport(BLEApiManager &manager, QObject *parent = nullptr);

    // Starts the lookup; the link follows asynchronously.
    bool openDev() override;
    void closeDev() override;
    void sendMicVoiceMode(std::uint8_t mode) override;
    // The mouse takes no recording state over Bluetooth LE.
    void sendMicRecordState(std::uint8_t state) override;
    void sendDpi(std::uint8_t code) override;
    bool connState() const override;

private:
    BLEApiManager &manager_;
};
