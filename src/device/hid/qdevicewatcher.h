#pragma once

#include "device/hid/hid_event_source.h"

#include <QObject>
#include <QString>

#include <memory>

class QDeviceWatcherPrivate;

// Notices the mouse's USB receivers being plugged in and pulled out.  Each
// receiver's command interface is reported with its DeviceKey; those already
// plugged in at start are reported once the event loop turns.  Signals come on
// the thread that called start, which must also call stop.
class QDeviceWatcher : public QObject {
    Q_OBJECT
public:
    explicit QDeviceWatcher(QObject *parent = nullptr);
    // With another source of device events (tests).
    explicit QDeviceWatcher(std::unique_ptr<HidEventSource> source, QObject *parent = nullptr);
    ~QDeviceWatcher() override;

    bool start();
    bool stop();
    bool isRunning() const { return running_; }
    void appendEventReceiver(QObject *receiver);

signals:
    void deviceAdded(QString dev);
    void deviceChanged(QString dev);
    void deviceRemoved(QString dev);

private:
    std::unique_ptr<QDeviceWatcherPrivate> d_;
    bool running_ = false;
};
