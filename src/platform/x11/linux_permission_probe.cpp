/*
 * Answers each permission check by probing the desktop on a connection opened for that call alone
 * (X11 or D-Bus); the requests grant nothing.
 */
#include "platform/x11/linux_permission_probe.h"

#include "platform/x11/x11_display.h"
#include "platform/x11/xtest_key_injector.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDebug>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <utility>

namespace pellaro::platform {
namespace {

const QString bluezService = QStringLiteral("org.bluez");
const QString probeConnection = QStringLiteral("pellaro-permission-probe");

} // namespace

LinuxPermissionProbe::LinuxPermissionProbe(QString busAddress)
    : busAddress_(std::move(busAddress))
{
}

bool LinuxPermissionProbe::checkAccessibilityPermission()
{
    // When the session is not X11 the display stays closed, displayHasXTest gets null, and the
    // answer is false.
    const X11Display display;
    return XTestKeyInjector::displayHasXTest(display.get());
}

void LinuxPermissionProbe::requestAccessibilityPermission()
{
    qInfo() << "simulated keys need an X11 session with the XTEST extension; nothing to grant";
}

bool LinuxPermissionProbe::checkBluetoothPermission()
{
    bool reachable = false;
    {
        QDBusConnection bus = busAddress_.isEmpty()
            ? QDBusConnection::systemBus()
            : QDBusConnection::connectToBus(busAddress_, probeConnection);
        if (bus.isConnected() && bus.interface())
            reachable = bus.interface()->isServiceRegistered(bluezService);
    }
    // The named connection is removed only after the block has destroyed the local handle, so each
    // poll connects afresh to the given address.
    if (!busAddress_.isEmpty())
        QDBusConnection::disconnectFromBus(probeConnection);
    // The UI polls every few seconds for the whole run: the state is logged
    // when it becomes unknown, not at every poll.
    if (!reachable && bluetoothReachable_ != false)
        qInfo().noquote() << QStringLiteral("蓝牙功能权限：未知");
    // An unset optional differs from false, so the first failed check logs too; storing true lets
    // the next failure log again.
    bluetoothReachable_ = reachable;
    return reachable;
}

void LinuxPermissionProbe::requestBluetoothPermission()
{
    qInfo() << "Bluetooth needs the BlueZ service on the system bus; nothing to grant";
}

bool LinuxPermissionProbe::checkRecordScreenPermission()
{
    // Opening a display shows that the server accepts this client; the temporary closes again at
    // once.
    return X11Display::sessionIsX11() && bool(X11Display());
}

void LinuxPermissionProbe::requestRecordScreenPermission()
{
    // grabWindow needs a QGuiApplication; in a core-only process the request does nothing.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    if (QScreen *screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0, 0, 0, 1, 1);
}

} // namespace pellaro::platform
