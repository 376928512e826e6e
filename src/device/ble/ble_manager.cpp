/*
 * Reads the Bluetooth state from bluetoothd over D-Bus and reports one connected device to a
 * callback. The first adapter found gives the power state. When it is powered, a delayed lookup
 * lists connected devices offering the Device Information service and reports the chosen one with
 * PoweredOn; power off reports PoweredOff with no device. Power changes, a bluetoothd registration
 * and a newly added adapter lead to new reports, and a device becoming connected is passed on as
 * deviceConnected. A missing bus, a silent bluetoothd or no adapter emits unavailable.
 */
#include "device/ble/ble_manager.h"

#include "device/ble/bluez_dbus.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDebug>

namespace {

const QString kPoweredOn = QStringLiteral("PoweredOn");
const QString kPoweredOff = QStringLiteral("PoweredOff");
const QString kPreferredName = QStringLiteral("pellaro");

QDBusMessage managedObjectsCall()
{
    return QDBusMessage::createMethodCall(QString::fromLatin1(bluez::kService), QStringLiteral("/"),
        QString::fromLatin1(bluez::kObjectManager), QStringLiteral("GetManagedObjects"));
}

} // namespace

ConnectedPeripheral chooseConnectedPeripheral(const std::vector<ConnectedPeripheral> &peripherals)
{
    // Skips entries without an address and keeps the last one seen, stopping early at the
    // preferred name. For B, pellaro, C with addresses it returns pellaro; for B, C it returns C;
    // with no usable entry both fields are empty.
    ConnectedPeripheral chosen;
    for (const ConnectedPeripheral &peripheral : peripherals) {
        if (peripheral.identifier.isEmpty())
            continue;
        chosen = peripheral;
        if (peripheral.name == kPreferredName)
            break;
    }
    return chosen;
}

BLEManager::BLEManager(QDBusConnection bus, Schedule schedule, QObject *parent)
    : QObject(parent)
    , bus_(std::move(bus))
    , schedule_(std::move(schedule))
{
    bluez::registerTypes();
    if (!bus_.isConnected()) {
        // Reported once the caller can hear it.
        schedule_(std::chrono::milliseconds(0), this, [this] {
            qInfo() << "无法获取设备的蓝牙状态";
            emit unavailable(QStringLiteral("no system bus: ") + bus_.lastError().message());
        });
        return;
    }
    const QString service = QString::fromLatin1(bluez::kService);
    // Signals are taken from bluetoothd only: QtDBus matches the sender
    // against the owner of its name.
    bus_.connect(service, QString(), QString::fromLatin1(bluez::kProperties),
        QStringLiteral("PropertiesChanged"), this,
        SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    bus_.connect(service, QStringLiteral("/"), QString::fromLatin1(bluez::kObjectManager),
        QStringLiteral("InterfacesAdded"), this, SLOT(onInterfacesAdded(QDBusObjectPath, bluez::Interfaces)));
    // bluetoothd started (or restarted) after us: its state is a new report.
    serviceWatcher_ = new QDBusServiceWatcher(service, bus_, QDBusServiceWatcher::WatchForRegistration, this);
    connect(serviceWatcher_, &QDBusServiceWatcher::serviceRegistered, this, [this] { readAdapterState(); });
    readAdapterState();
}

BLEManager::~BLEManager()
{
    qInfo() << "------------------ BLE free ---------------";
}

void BLEManager::setCallback(ResultCallback callback)
{
    callback_ = std::move(callback);
}

void BLEManager::readAdapterState()
{
    // The reply is handled in onAdapterState, which also deletes the watcher.
    auto *watcher = new QDBusPendingCallWatcher(bus_.asyncCall(managedObjectsCall()), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &BLEManager::onAdapterState);
}

void BLEManager::onAdapterState(QDBusPendingCallWatcher *watcher)
{
    watcher->deleteLater();
    QDBusPendingReply<bluez::ManagedObjects> reply = *watcher;
    if (reply.isError()) {
        qInfo() << "无法获取设备的蓝牙状态";
        emit unavailable(QStringLiteral("bluetoothd does not answer: ") + reply.error().message());
        return;
    }
    const bluez::ManagedObjects objects = reply.value();
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        // Only the first object carrying an adapter interface counts, and its path filters later
        // power changes.
        const auto adapter = it.value().constFind(QString::fromLatin1(bluez::kAdapter));
        if (adapter == it.value().cend())
            continue;
        adapterPath_ = it.key().path();
        stateReport(adapter->value(QStringLiteral("Powered")).toBool());
        return;
    }
    qInfo() << "该设备不支持蓝牙";
    emit unavailable(QStringLiteral("no Bluetooth adapter"));
}

void BLEManager::stateReport(bool powered)
{
    stateKnown_ = true;
    powered_ = powered;
    if (!powered) {
        qInfo() << "蓝牙已关闭";
        report(kPoweredOff, QString(), QString());
        return;
    }
    qInfo() << "蓝牙已开启";
    qInfo() << "开始扫描";
    // A powered adapter does not report at once: the lookup runs after a delay, and its answer is
    // the report.
    schedule_(kPowerOnLookupDelay, this, [this] { findBle(); });
}

void BLEManager::findBle()
{
    // Without a bus no lookup runs and the callback hears nothing.
    if (!bus_.isConnected())
        return;
    auto *watcher = new QDBusPendingCallWatcher(bus_.asyncCall(managedObjectsCall()), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &BLEManager::onLookupReply);
}

void BLEManager::onLookupReply(QDBusPendingCallWatcher *watcher)
{
    watcher->deleteLater();
    QDBusPendingReply<bluez::ManagedObjects> reply = *watcher;
    if (reply.isError()) {
        emit unavailable(QStringLiteral("bluetoothd does not answer: ") + reply.error().message());
        return;
    }
    const QString deviceInformation = bluez::sigUuid(kDeviceInformationService);
    std::vector<ConnectedPeripheral> peripherals;
    const bluez::ManagedObjects objects = reply.value();
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        const auto device = it.value().constFind(QString::fromLatin1(bluez::kDevice));
        // A known powered-off adapter hides every device. Otherwise only connected devices listing
        // the Device Information UUID, in any letter case, count.
        if (device == it.value().cend() || (stateKnown_ && !powered_))
            continue;
        if (!device->value(QStringLiteral("Connected")).toBool())
            continue;
        if (!bluez::stringList(device->value(QStringLiteral("UUIDs")))
                 .contains(deviceInformation, Qt::CaseInsensitive))
            continue;
        peripherals.push_back({ device->value(QStringLiteral("Name")).toString(),
            device->value(QStringLiteral("Address")).toString() });
    }
    // With no match, PoweredOn is still reported, with an empty name and address.
    const ConnectedPeripheral chosen = chooseConnectedPeripheral(peripherals);
    report(kPoweredOn, chosen.name, chosen.identifier);
}

void BLEManager::report(const QString &state, const QString &name, const QString &identifier)
{
    if (callback_) {
        // The callback may replace itself.
        const ResultCallback callback = callback_;
        callback(state, name, identifier);
    }
}

void BLEManager::onPropertiesChanged(
    const QString &interface, const QVariantMap &changed, const QStringList &)
{
    // The signal's object path comes from the current D-Bus message.
    const QString path = message().path();
    if (interface == QLatin1String(bluez::kAdapter)) {
        if (path != adapterPath_ || !changed.contains(QStringLiteral("Powered")))
            return;
        const bool powered = changed.value(QStringLiteral("Powered")).toBool();
        // Once a state is known, repeated reports of the same power state are dropped.
        if (powered != powered_ || !stateKnown_)
            stateReport(powered);
        return;
    }
    if (interface == QLatin1String(bluez::kDevice)) {
        // Any device turning connected is passed on here, whatever its name or services.
        if (changed.value(QStringLiteral("Connected")).toBool())
            emit deviceConnected(path);
    }
}

void BLEManager::onInterfacesAdded(const QDBusObjectPath &path, const bluez::Interfaces &interfaces)
{
    // An adapter that appears while none was known (plugged in, unblocked).
    if (adapterPath_.isEmpty() && interfaces.contains(QString::fromLatin1(bluez::kAdapter)))
        readAdapterState();
    Q_UNUSED(path);
}
