/*
 * Acts as GATT client for one device, found by address, over bluetoothd's D-Bus objects.
 * connectToDevice must run first: it finds the device's object path, and until then discovery and
 * property handling do nothing. discoverServices waits for ServicesResolved, then rebuilds the
 * services, characteristics and configuration descriptors from one GetManagedObjects reply. A
 * single PropertiesChanged subscription follows the device's Connected and ServicesResolved flags,
 * retries a waiting discovery and forwards characteristic values. Notify and write calls report
 * through signals or a callback when their replies arrive.
 */
#include "device/ble/gatt_link.h"

#include "device/ble/bluez_dbus.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDebug>

#include <algorithm>

GattLink::GattLink(QDBusConnection bus, QString address, QObject *parent)
    : QObject(parent)
    , bus_(std::move(bus))
    , address_(std::move(address))
{
    bluez::registerTypes();
    // The empty path subscribes to every bluetoothd object; the slot uses message() to tell which
    // object sent the change.
    bus_.connect(QString::fromLatin1(bluez::kService), QString(), QString::fromLatin1(bluez::kProperties),
        QStringLiteral("PropertiesChanged"), this,
        SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
}

QDBusPendingCallWatcher *GattLink::call(
    const QString &path, const char *interface, const QString &method, const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(bluez::kService), path, QString::fromLatin1(interface), method);
    message.setArguments(arguments);
    // The watcher is a child of the link, so a reply arriving after the link is destroyed is
    // dropped along with it.
    return new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
}

void GattLink::connectToDevice()
{
    auto *watcher = call(QStringLiteral("/"), bluez::kObjectManager, QStringLiteral("GetManagedObjects"));
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &GattLink::onDeviceFound);
}

void GattLink::onDeviceFound(QDBusPendingCallWatcher *watcher)
{
    watcher->deleteLater();
    QDBusPendingReply<bluez::ManagedObjects> reply = *watcher;
    if (reply.isError()) {
        qWarning() << "Bluetooth LE link: bluetoothd does not answer:" << reply.error().message();
        return;
    }
    const bluez::ManagedObjects objects = reply.value();
    // The first device whose address matches ignoring case is taken, so "aa:bb:cc:dd:ee:ff"
    // matches "AA:BB:CC:DD:EE:FF".
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        const auto device = it.value().constFind(QString::fromLatin1(bluez::kDevice));
        if (device == it.value().cend())
            continue;
        if (device->value(QStringLiteral("Address")).toString().compare(address_, Qt::CaseInsensitive) != 0)
            continue;
        devicePath_ = it.key().path();
        // Recorded so that a later discoverServices can run at once, without waiting for a
        // property change.
        servicesResolved_ = device->value(QStringLiteral("ServicesResolved")).toBool();
        // Not connected: the system's own connection will report it.
        if (device->value(QStringLiteral("Connected")).toBool()) {
            connected_ = true;
            emit connected();
        }
        return;
    }
    qWarning() << "Bluetooth LE link: no device with the address" << address_;
}

void GattLink::discoverServices()
{
    // Does nothing before connectToDevice has found the device.
    if (devicePath_.isEmpty())
        return;
    // The flag lets onPropertiesChanged call this again once ServicesResolved turns true.
    discoveryWanted_ = true;
    if (!servicesResolved_)
        return; // waits for ServicesResolved
    // Cleared before the call, so a further property change does not start a second listing.
    discoveryWanted_ = false;
    auto *watcher = call(QStringLiteral("/"), bluez::kObjectManager, QStringLiteral("GetManagedObjects"));
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &GattLink::onObjects);
}

void GattLink::onObjects(QDBusPendingCallWatcher *watcher)
{
    watcher->deleteLater();
    QDBusPendingReply<bluez::ManagedObjects> reply = *watcher;
    if (reply.isError()) {
        emit operationFailed(devicePath_, reply.error().name(), reply.error().message());
        return;
    }
    const bluez::ManagedObjects objects = reply.value();
    // The trailing slash keeps a sibling object whose path merely starts with the same text out of
    // the tree.
    const QString prefix = devicePath_ + QLatin1Char('/');
    const QString cccd = bluez::sigUuid(0x2902);
    QList<GattServiceInfo> services;
    // The object manager's map is ordered by path, which orders each level by handle.
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        const QString path = it.key().path();
        if (!path.startsWith(prefix))
            continue;
        const bluez::Interfaces &interfaces = it.value();
        if (const auto service = interfaces.constFind(QString::fromLatin1(bluez::kGattService));
            service != interfaces.cend()) {
            // UUIDs are lower-cased so callers can compare them with sigUuid's output.
            services.append({ path, service->value(QStringLiteral("UUID")).toString().toLower(), {} });
            continue;
        }
        if (const auto characteristic = interfaces.constFind(QString::fromLatin1(bluez::kGattCharacteristic));
            characteristic != interfaces.cend()) {
            // A service's path sorts before its children's paths, so the owner is already listed;
            // a characteristic whose service is missing is dropped.
            const QString owner = bluez::objectPath(characteristic->value(QStringLiteral("Service")));
            for (GattServiceInfo &service : services) {
                if (service.path == owner) {
                    service.characteristics.append(
                        { path, characteristic->value(QStringLiteral("UUID")).toString().toLower(),
                            bluez::stringList(characteristic->value(QStringLiteral("Flags"))), {} });
                }
            }
            continue;
        }
        if (const auto descriptor = interfaces.constFind(QString::fromLatin1(bluez::kGattDescriptor));
            descriptor != interfaces.cend()) {
            // Only client characteristic configuration descriptors (0x2902) are kept; every other
            // descriptor is skipped.
            if (descriptor->value(QStringLiteral("UUID")).toString().compare(cccd, Qt::CaseInsensitive) != 0)
                continue;
            const QString owner = bluez::objectPath(descriptor->value(QStringLiteral("Characteristic")));
            for (GattServiceInfo &service : services) {
                for (GattCharacteristicInfo &characteristic : service.characteristics) {
                    // If a characteristic has several such descriptors, the last one in path order
                    // is kept.
                    if (characteristic.path == owner)
                        characteristic.cccdPath = path;
                }
            }
        }
    }
    // Emitted even when nothing matched, with an empty list.
    emit servicesDiscovered(services);
}

void GattLink::startNotify(const QString &characteristicPath)
{
    auto *watcher = call(characteristicPath, bluez::kGattCharacteristic, QStringLiteral("StartNotify"));
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, characteristicPath](QDBusPendingCallWatcher *w) {
            w->deleteLater();
            if (w->isError())
                emit operationFailed(characteristicPath, w->error().name(), w->error().message());
            else
                emit notifyStarted(characteristicPath);
        });
}

void GattLink::stopNotify(const QString &characteristicPath)
{
    // Not a child of the link: it is sent while the link goes away.
    QDBusMessage message = QDBusMessage::createMethodCall(QString::fromLatin1(bluez::kService),
        characteristicPath, QString::fromLatin1(bluez::kGattCharacteristic), QStringLiteral("StopNotify"));
    bus_.asyncCall(message);
}

void GattLink::writeValue(
    const QString &characteristicPath, const QByteArray &value, bool withResponse, WriteDone done)
{
    // "request" asks for a write with response, "command" asks for one without response.
    const QVariantMap options { { QStringLiteral("type"),
        withResponse ? QStringLiteral("request") : QStringLiteral("command") } };
    auto *watcher = call(characteristicPath, bluez::kGattCharacteristic, QStringLiteral("WriteValue"),
        { QVariant::fromValue(value), QVariant::fromValue(options) });
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, characteristicPath, done = std::move(done)](QDBusPendingCallWatcher *w) {
            w->deleteLater();
            // An empty name tells the callback that the write succeeded.
            const QString errorName = w->isError() ? w->error().name() : QString();
            if (w->isError())
                emit operationFailed(characteristicPath, w->error().name(), w->error().message());
            if (done)
                done(errorName);
        });
}

void GattLink::onPropertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &)
{
    if (devicePath_.isEmpty())
        return;
    // message() is valid only while this slot handles the incoming signal.
    const QString path = message().path();
    if (interface == QLatin1String(bluez::kDevice) && path == devicePath_) {
        if (changed.contains(QStringLiteral("ServicesResolved")))
            servicesResolved_ = changed.value(QStringLiteral("ServicesResolved")).toBool();
        if (changed.contains(QStringLiteral("Connected"))) {
            const bool nowConnected = changed.value(QStringLiteral("Connected")).toBool();
            // Only real changes emit, so a repeated Connected value raises no second connected()
            // or disconnected().
            if (nowConnected != connected_) {
                connected_ = nowConnected;
                if (connected_)
                    emit connected();
                else
                    emit disconnected();
            }
        }
        // All three conditions must hold; discoverServices then clears the flag before it sends
        // its request.
        if (discoveryWanted_ && servicesResolved_ && connected_)
            discoverServices();
        return;
    }
    // Value changes are forwarded only for characteristics under this device's path.
    if (interface == QLatin1String(bluez::kGattCharacteristic)
        && path.startsWith(devicePath_ + QLatin1Char('/')) && changed.contains(QStringLiteral("Value"))) {
        emit valueChanged(path, bluez::bytes(changed.value(QStringLiteral("Value"))));
    }
}
