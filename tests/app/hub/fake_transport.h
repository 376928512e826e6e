#pragma once

#include "hub/device_transport.h"
#include "hub_log.h"

#include <QList>

#include <memory>

// A transport that logs each command under its name ("hid", "ble") and plays
// the events a real one reports while it opens or closes.
class FakeTransport final : public DeviceTransport {
    Q_OBJECT
public:
    struct Event {
        int event = 0;
        qint64 msg1 = 0;
        qint64 msg2 = 0;
        QString data;
    };

    FakeTransport(QString name, std::shared_ptr<HubLog> log);

    bool openDev() override;
    void closeDev() override;
    void sendMicVoiceMode(std::uint8_t mode) override;
    void sendMicRecordState(std::uint8_t state) override;
    void sendDpi(std::uint8_t code) override;
    bool connState() const override { return open_; }

    void report(const Event &e) { emit updateState(e.event, e.msg1, e.msg2, e.data); }

    QList<Event> onOpen;
    QList<Event> onClose;

private:
    QString name_;
    std::shared_ptr<HubLog> log_;
    bool open_ = false;
};
