/*
 * Routes the free open and close functions to one HuaciMonitor that is fed by an XInput pointer
 * source and parented to the application object.
 */
#include "platform/x11/huaci.h"

#include "platform/x11/xinput_pointer_source.h"

#include <QCoreApplication>
#include <QPointer>

#include <utility>

namespace pellaro::platform {
namespace {

HuaciMonitor *processMonitor(bool create)
{
    // QPointer turns null once the monitor is deleted, so a later open makes a new one.
    static QPointer<HuaciMonitor> monitor;
    if (!monitor && create) {
        monitor = new HuaciMonitor(
            std::make_unique<XInputPointerSource>(), {}, {}, {}, QCoreApplication::instance());
    }
    return monitor;
}

} // namespace

bool openHuaci(HuaciCallback callback)
{
    return processMonitor(true)->openHuaci(std::move(callback));
}

void closeHuaci()
{
    // Closing never creates a monitor, so before the first open it does nothing.
    if (HuaciMonitor *monitor = processMonitor(false))
        monitor->closeHuaci();
}

} // namespace pellaro::platform
