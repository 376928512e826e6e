#pragma once

#include "device/hid/hid_event_source.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QDeviceWatcher;

// The watcher's backend: filters the source's interfaces down to the receivers'
// command interfaces and keeps which key it reported for which interface, so a
// removal (which tells nothing but the path) is reported with the same key.
class QDeviceWatcherPrivate : public QObject {
    Q_OBJECT
public:
    QDeviceWatcherPrivate(QDeviceWatcher *watcher, std::unique_ptr<HidEventSource> source);
    ~QDeviceWatcherPrivate() override;
    QDeviceWatcherPrivate(const QDeviceWatcherPrivate &) = delete;
    QDeviceWatcherPrivate &operator=(const QDeviceWatcherPrivate &) = delete;

    bool start();
    bool stop();
    void appendEventReceiver(QObject *receiver);

    // Whether the interface is one of the two receivers' command interfaces.
    static bool matchesReceiver(const HidInterfaceInfo &info);

    void onHidDeviceMatched(const HidInterfaceInfo &info);
    void onHidDeviceRemoved(const QString &path);
    void emitDeviceAdded(const QString &key);
    void emitDeviceChanged(const QString &key);
    void emitDeviceRemoved(const QString &key);

private:
    void reportPresent(quint64 startNumber);
    void invokeSignal(const char *name, const QString &key);

    QDeviceWatcher *watcher_;
    std::unique_ptr<HidEventSource> source_;
    bool started_ = false;
    // Tells a scan of present devices that was scheduled before a stop to lapse.
    quint64 startNumber_ = 0;
    QHash<QString, QString> devices_; // path -> key
    // Kept for the hub's registration; nothing is delivered to them.
    QList<QPointer<QObject>> eventReceivers_;
};
