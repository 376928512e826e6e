#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

// A link to the mouse as the hub drives it: the USB receiver or Bluetooth LE.
// Connection events come as updateState with the event numbering of
// <pellaro/biz.h>, mostly on the caller's thread while an operation runs.
class DeviceTransport : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool openDev() = 0;
    virtual void closeDev() = 0;
    virtual void sendMicVoiceMode(std::uint8_t mode) = 0;
    virtual void sendMicRecordState(std::uint8_t state) = 0;
    virtual void sendDpi(std::uint8_t code) = 0;
    // True while the link is open.
    virtual bool connState() const = 0;

signals:
    void updateState(int event, qint64 msg1, qint64 msg2, QString data);
};
