/*
 * Starts the event source with two handlers: arrivals that pass matchesReceiver go to
 * onHidDeviceMatched, and every removal path goes to onHidDeviceRemoved. It also schedules a
 * one-time scan of present interfaces through the same filter. devices_ maps each reported path to
 * its key, so a removal is reported with the key emitted when the device was added. startNumber_
 * changes on every start and stop, which makes a scan scheduled during an earlier run do nothing.
 * Signals are raised on the public watcher by name through the meta-object system.
 */
#include "device/hid/qdevicewatcher_p.h"

#include "device/hid/device_key.h"
#include "device/hid/qdevicewatcher.h"
#include "device/hid/receiver_ids.h"

#include <QByteArray>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <array>

using usb_receiver::kCommandUsagePage;
using usb_receiver::kReceivers;

QDeviceWatcherPrivate::QDeviceWatcherPrivate(QDeviceWatcher *watcher, std::unique_ptr<HidEventSource> source)
    : watcher_(watcher)
    , source_(std::move(source))
{
}

QDeviceWatcherPrivate::~QDeviceWatcherPrivate()
{
    stop();
}

bool QDeviceWatcherPrivate::start()
{
    // A second start does nothing and returns true, and it schedules no second scan.
    if (started_)
        return true;
    if (!source_)
        return false;
    const bool ok = source_->start(
        [this](const HidInterfaceInfo &info) {
            if (matchesReceiver(info))
                onHidDeviceMatched(info);
        },
        [this](const QString &path) { onHidDeviceRemoved(path); });
    if (!ok)
        return false;
    started_ = true;
    // Receivers plugged in before the start are reported like new ones, but only
    // once the event loop turns, so the caller can finish its own setup first.
    // The monitor already runs, so nothing plugged in meanwhile is missed.
    const quint64 number = ++startNumber_;
    // The timer is tied to `this`, so the scan is dropped if the private object is destroyed
    // first.
    QTimer::singleShot(0, this, [this, number] { reportPresent(number); });
    return true;
}

bool QDeviceWatcherPrivate::stop()
{
    // Calling stop while already stopped changes nothing. Clearing devices_ forgets every reported
    // path, and a later start finds those devices again through its present scan.
    if (started_) {
        source_->stop();
        started_ = false;
        // Makes any scan scheduled before this stop lapse.
        ++startNumber_;
        devices_.clear();
    }
    return true;
}

void QDeviceWatcherPrivate::appendEventReceiver(QObject *receiver)
{
    eventReceivers_.append(receiver);
}

bool QDeviceWatcherPrivate::matchesReceiver(const HidInterfaceInfo &info)
{
    // The ids must match a known receiver. The command page may be on any top-level collection,
    // not only the primary one, but the key uses the primary page.
    const bool known = std::any_of(kReceivers.begin(), kReceivers.end(), [&](const usb_receiver::Id &id) {
        return id.vendorId == info.vendorId && id.productId == info.productId;
    });
    return known
        && std::any_of(info.usages.begin(), info.usages.end(),
            [](const HidReportDescriptor::Usage &u) { return u.page == kCommandUsagePage; });
}

void QDeviceWatcherPrivate::reportPresent(quint64 startNumber)
{
    if (!started_ || startNumber != startNumber_)
        return;
    for (const HidInterfaceInfo &info : source_->present()) {
        // A handler may have stopped the watcher meanwhile.
        if (!started_ || startNumber != startNumber_)
            return;
        if (matchesReceiver(info))
            onHidDeviceMatched(info);
    }
}

void QDeviceWatcherPrivate::onHidDeviceMatched(const HidInterfaceInfo &info)
{
    // An interface with an empty path is skipped, because removals identify interfaces only by
    // path.
    if (info.path.isEmpty())
        return;
    const QString key = DeviceKey::format(info.vendorId, info.productId, info.primaryUsagePage());
    // A repeated path replaces its key and emits deviceAdded again.
    devices_.insert(info.path, key);
    emitDeviceAdded(key);
}

void QDeviceWatcherPrivate::onHidDeviceRemoved(const QString &path)
{
    const auto it = devices_.find(path);
    // Removals of paths that were never reported, such as non-receiver interfaces, are dropped
    // silently.
    if (it == devices_.end())
        return;
    // The key is copied before erase, because erasing invalidates the iterator's value.
    const QString key = it.value();
    devices_.erase(it);
    emitDeviceRemoved(key);
}

void QDeviceWatcherPrivate::emitDeviceAdded(const QString &key)
{
    invokeSignal("deviceAdded", key);
}

void QDeviceWatcherPrivate::emitDeviceChanged(const QString &key)
{
    invokeSignal("deviceChanged", key);
}

void QDeviceWatcherPrivate::emitDeviceRemoved(const QString &key)
{
    invokeSignal("deviceRemoved", key);
}

void QDeviceWatcherPrivate::invokeSignal(const char *name, const QString &key)
{
    // AutoConnection calls the signal directly on the watcher's own thread and queues it
    // otherwise. invokeMethod fails if `name` names no invokable member.
    if (!QMetaObject::invokeMethod(watcher_, name, Qt::AutoConnection, Q_ARG(QString, key)))
        qWarning("invoke %s failed", name);
}
