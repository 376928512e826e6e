/*
 * The public face of the watcher. The constructors choose the event source (udev unless one is
 * injected), and every other call is forwarded to QDeviceWatcherPrivate, with running_ tracking
 * the result of the last start or stop.
 */
#include "device/hid/qdevicewatcher.h"

#include "device/hid/qdevicewatcher_p.h"
#include "device/hid/udev_hid_event_source.h"

QDeviceWatcher::QDeviceWatcher(QObject *parent)
    : QDeviceWatcher(std::make_unique<UdevHidEventSource>(), parent)
{
}

QDeviceWatcher::QDeviceWatcher(std::unique_ptr<HidEventSource> source, QObject *parent)
    : QObject(parent)
    , d_(std::make_unique<QDeviceWatcherPrivate>(this, std::move(source)))
{
}

QDeviceWatcher::~QDeviceWatcher() = default;

bool QDeviceWatcher::start()
{
    if (!d_->start()) {
        // Undoes any partial start, so a failed start leaves the watcher stopped.
        d_->stop();
        running_ = false;
        return false;
    }
    running_ = true;
    return true;
}

bool QDeviceWatcher::stop()
{
    const bool stopped = d_->stop();
    // The private stop always returns true, so a stop always clears running_.
    running_ = !stopped;
    return stopped;
}

void QDeviceWatcher::appendEventReceiver(QObject *receiver)
{
    d_->appendEventReceiver(receiver);
}
