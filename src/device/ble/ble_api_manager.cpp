/*
 * Drives one GATT link at a time to the mouse. openDev looks up connected devices through a
 * BLEManager, onPeripheral saves the accepted device's address, and retryConn clears the old link
 * and schedules connectLink. Each later stage waits a fixed delay before the next: connect,
 * service discovery, matching the data service, choosing the write and notify characteristics,
 * starting notifications, then the serial number, firmware version and heartbeat sends. clear
 * bumps generation_, so every step that later() scheduled for the old link is dropped.
 */
#include "device/ble/ble_api_manager.h"

#include "device/ble/biz_ble_report_sink.h"
#include "device/ble/bluez_dbus.h"
#include "device/hid/command_report.h"

#include <pellaro/biz.h>

#include <QDebug>
#include <QTimer>

#include <thread>

namespace {

const QString kOpenName = QStringLiteral("pellaro");
const QString kSystemConnectionName = QStringLiteral("Tobrin");
const QString kFlagWriteWithoutResponse = QStringLiteral("write-without-response");
const QString kFlagWrite = QStringLiteral("write");

// Reports a bare event with both numbers zero and no text.
void emptyEvent(BLEApiManager *manager, int event)
{
    emit manager->updateState(event, 0, 0, QString());
}

} // namespace

BLEApiManager *BLEApiManager::Instance()
{
    // The bus is connected only when first needed; this instance is destroyed with the other
    // statics at exit.
    static const std::unique_ptr<BLEApiManager> instance = std::make_unique<BLEApiManager>(
        BusConnector([] { return QDBusConnection::systemBus(); }), std::make_unique<BizBleReportSink>());
    return instance.get();
}

BLEApiManager::BLEApiManager(
    QDBusConnection bus, std::unique_ptr<BleReportSink> sink, SleepFunction sleep, Schedule schedule)
    : BLEApiManager(BusConnector(), std::move(sink), std::move(sleep), std::move(schedule))
{
    // The delegated constructor gets an empty connector; setting bus_ here means bus() never calls
    // it.
    bus_ = std::move(bus);
}

BLEApiManager::BLEApiManager(
    BusConnector connectBus, std::unique_ptr<BleReportSink> sink, SleepFunction sleep, Schedule schedule)
    : connectBus_(std::move(connectBus))
    , sink_(std::move(sink))
    , sleep_(std::move(sleep))
    , schedule_(std::move(schedule))
{
    // Without injected functions, pauses block the calling thread, and delayed steps run on this
    // object's event loop and not after the object is gone.
    if (!sleep_)
        sleep_ = [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); };
    if (!schedule_) {
        schedule_ = [](std::chrono::milliseconds d, QObject *context, std::function<void()> task) {
            QTimer::singleShot(d, context, std::move(task));
        };
    }
}

BLEApiManager::~BLEApiManager()
{
    clear();
    freeBleManger();
}

QDBusConnection BLEApiManager::bus()
{
    if (!bus_)
        bus_ = connectBus_();
    return *bus_;
}

void BLEApiManager::later(std::chrono::milliseconds delay, std::function<void()> step)
{
    const quint64 generation = generation_;
    // The step runs only if no clear() came between scheduling and firing; for example, a step
    // scheduled at generation 3 is skipped after a clear makes it 4.
    schedule_(delay, this, [this, generation, step = std::move(step)] {
        if (generation == generation_)
            step();
    });
}

void BLEApiManager::scanBluetoothDevices(BLEManager::ResultCallback callback)
{
    // An existing lookup only swaps the callback and queries again; its signal connections stay.
    if (lookup_) {
        lookup_->setCallback(std::move(callback));
        lookup_->findBle();
        return;
    }
    // A new lookup answers after its first state report.
    lookup_ = std::make_unique<BLEManager>(bus(), schedule_);
    lookup_->setCallback(std::move(callback));
    connect(lookup_.get(), &BLEManager::deviceConnected, this, &BLEApiManager::onSystemDeviceConnected);
    connect(lookup_.get(), &BLEManager::unavailable, this, [this](const QString &reason) {
        if (unavailableReported_)
            return;
        unavailableReported_ = true;
        qWarning() << "Bluetooth LE unavailable:" << reason;
        emit unavailable(reason);
    });
}

void BLEApiManager::freeBleManger()
{
    lookup_.reset();
}

void BLEApiManager::openDev()
{
    // The device counts as not found until the lookup answers.
    emptyEvent(this, CB_EV_BLE_DEV_NOT_FIND);
    scanBluetoothDevices([this](const QString &, const QString &name, const QString &identifier) {
        onPeripheral(name, identifier, kOpenName);
        // After the first answer, whatever it was, system connection events are no longer ignored.
        adapterSignalsBlocked_ = false;
    });
}

void BLEApiManager::closeDev()
{
    emptyEvent(this, CB_EV_BLE_DEV_NOT_CONN);
    clear();
}

void BLEApiManager::onPeripheral(const QString &name, const QString &identifier, const QString &acceptedName)
{
    // openDev and system connection events each accept a different device name; any other name is
    // dropped.
    if (name != acceptedName)
        return;
    savedAddress_ = identifier;
    savedName_ = name;
    retryConn(kRetryDelay);
}

void BLEApiManager::onSystemDeviceConnected()
{
    if (adapterSignalsBlocked_)
        return;
    // A known address is reconnected directly; otherwise a lookup runs that accepts only the
    // system connection name.
    if (deviceInfoValid()) {
        retryConn(kRetryDelay);
        return;
    }
    scanBluetoothDevices([this](const QString &, const QString &name, const QString &identifier) {
        onPeripheral(name, identifier, kSystemConnectionName);
    });
}

void BLEApiManager::retryConn(std::chrono::milliseconds delay)
{
    clear();
    if (!deviceInfoValid()) {
        qWarning() << "TobrinDevInfo 无效" << false << savedName_ << savedAddress_;
        return;
    }
    later(delay, [this] { connectLink(); });
}

void BLEApiManager::connectLink()
{
    // A new link has heard nothing yet: its watchdog must not take an earlier
    // link's notifications for its own.
    received_ = false;
    linkDisconnectReported_ = false;
    // The link is a child of this object, and link_ is a guarded pointer that becomes null if the
    // link is deleted elsewhere.
    link_ = new GattLink(bus(), savedAddress_, this);
    setupControllerConnections();
    link_->connectToDevice();
}

void BLEApiManager::setupControllerConnections()
{
    connect(link_, &GattLink::connected, this, &BLEApiManager::onLinkConnected);
    connect(link_, &GattLink::disconnected, this, [this] {
        linkReady_ = false;
        // Repeated disconnects of one link report NOT_CONN only once; the flag is reset when a
        // link connects.
        if (linkDisconnectReported_)
            return;
        linkDisconnectReported_ = true;
        emptyEvent(this, CB_EV_BLE_DEV_NOT_CONN);
    });
    connect(link_, &GattLink::servicesDiscovered, this, &BLEApiManager::onServicesDiscovered);
}

void BLEApiManager::onLinkConnected()
{
    linkDisconnectReported_ = false;
    later(kDiscoveryDelay, [this] { link_->discoverServices(); });
}

void BLEApiManager::onServicesDiscovered(const QList<GattServiceInfo> &services)
{
    // The list is copied into the step. If several services match, the last one wins; if none
    // matches, the link stays up without data.
    later(kServiceMatchDelay, [this, services] {
        const QString wanted = bluez::sigUuid(kDataService);
        for (const GattServiceInfo &service : services) {
            if (service.uuid == wanted)
                dataService_ = service;
        }
        runService();
    });
}

void BLEApiManager::runService()
{
    if (!dataService_)
        return; // stays linked without data
    // Unique connections keep a repeated service match on the same link from delivering each
    // signal twice.
    connect(link_, &GattLink::notifyStarted, this, &BLEApiManager::onNotifyStarted, Qt::UniqueConnection);
    connect(link_, &GattLink::valueChanged, this, &BLEApiManager::onValueChanged, Qt::UniqueConnection);
    connect(link_, &GattLink::operationFailed, this, &BLEApiManager::onOperationFailed, Qt::UniqueConnection);
    // bluetoothd has resolved the service's details with the service itself.
    later(kSearchDelay, [this] { searchDataCharacteristic(); });
}

void BLEApiManager::searchDataCharacteristic()
{
    bool configurationSeen = false;
    bool missingWarned = false;
    // The last characteristic that allows writing decides both the write path and the mode. Only
    // the first one with a CCCD gets notifications started.
    for (const GattCharacteristicInfo &characteristic : dataService_->characteristics) {
        const bool withoutResponse = characteristic.flags.contains(kFlagWriteWithoutResponse);
        if (withoutResponse || characteristic.flags.contains(kFlagWrite)) {
            writeCharacteristic_ = characteristic.path;
            writeMode_ = withoutResponse ? WriteWithoutResponse : WriteWithResponse;
        }
        if (characteristic.cccdPath.isEmpty()) {
            // A missing CCCD is warned about once per search. Such a characteristic can still
            // become the write target, because that check comes first.
            if (!missingWarned)
                qWarning() << "未找到CCCD描述符!";
            missingWarned = true;
            continue;
        }
        if (configurationSeen)
            continue;
        configurationSeen = true;
        notifyCharacteristic_ = characteristic.path;
        link_->startNotify(characteristic.path);
    }
}

void BLEApiManager::onNotifyStarted(const QString &characteristicPath)
{
    // Only the chosen notify characteristic continues the start.
    if (characteristicPath != notifyCharacteristic_)
        return;
    later(kNotificationsEnabledDelay, [this] { onNotificationsEnabled(); });
}

void BLEApiManager::onNotificationsEnabled()
{
    const quint64 generation = generation_;
    sendSN();
    // Sends may have run nested steps: only this link's watchdog is started.
    if (generation != generation_)
        return;
    // The watchdog waits 3 s for any notification; with none, the link is rebuilt without using
    // the reconnect budget.
    later(kWatchdog, [this] {
        if (!received_)
            retryConn(kRetryDelay);
    });
    sendFwVer();
    sendHeartbeat();
    if (generation != generation_)
        return;
    // Ready is reported only if the firmware and heartbeat sends also left this link in place.
    linkReady_ = true;
    emptyEvent(this, CB_EV_BLE_DEV_CONN);
}

void BLEApiManager::onValueChanged(const QString &characteristicPath, const QByteArray &value)
{
    // Only values from characteristics under the data service's object path reach the sink; the
    // slash keeps a sibling path with the same prefix from matching.
    if (!dataService_ || !characteristicPath.startsWith(dataService_->path + QLatin1Char('/')))
        return;
    received_ = true;
    sink_->bleData(reinterpret_cast<const unsigned char *>(value.constData()), value.size());
}

void BLEApiManager::onOperationFailed(const QString &path, const QString &errorName, const QString &message)
{
    qWarning() << "Bluetooth LE service error on" << path << errorName << message;
    // Refused operations are the service's own answer; anything else is the
    // link failing, which a new link may mend while the budget lasts.
    if (bluez::isOperationError(errorName))
        return;
    // Each link failure costs one unit of budget and retries after 100 ms; starting from 20,
    // twenty failures retry and the twenty-first does not.
    const int budget = reconnectBudget_;
    if (budget > 0)
        --reconnectBudget_;
    if (budget > 0)
        retryConn(kServiceErrorRetryDelay);
}

void BLEApiManager::clear()
{
    // Bumping the generation cancels every pending later() step and write chain of the old link.
    ++generation_;
    linkReady_ = false;
    if (link_) {
        GattLink *link = link_;
        link_ = nullptr;
        // Disconnecting first keeps the dying link's signals, such as disconnected, from reaching
        // this object.
        disconnect(link, nullptr, this, nullptr);
        // Our notifications stop; the system's connection to the mouse stays.
        if (!notifyCharacteristic_.isEmpty())
            link->stopNotify(notifyCharacteristic_);
        link->deleteLater();
    }
    dataService_.reset();
    writeCharacteristic_.clear();
    notifyCharacteristic_.clear();
    writeMode_ = WriteWithResponse;
}

void BLEApiManager::datawrite(const QByteArray &bytes)
{
    if (!dataService_ || writeCharacteristic_.isEmpty() || !link_)
        return;
    QList<QByteArray> pieces;
    // Bytes are split into pieces of 20: 45 bytes become 20, 20 and 5, and an empty array still
    // sends one empty piece.
    for (int offset = 0; offset < bytes.size(); offset += kLargestWrite)
        pieces.append(bytes.mid(offset, kLargestWrite));
    if (pieces.isEmpty())
        pieces.append(QByteArray());
    if (writeMode_ == WriteWithoutResponse) {
        // Without responses every piece goes out at once, without waiting for answers.
        for (const QByteArray &piece : pieces)
            link_->writeValue(writeCharacteristic_, piece, false, {});
        return;
    }
    writePieces(generation_, std::move(pieces));
}

void BLEApiManager::writePieces(quint64 generation, QList<QByteArray> pieces)
{
    // A chain stops when its link is gone or replaced, or when no pieces remain.
    if (generation != generation_ || !link_ || pieces.isEmpty())
        return;
    const QByteArray piece = pieces.takeFirst();
    // With responses, the next piece waits for the previous one's answer, and
    // an error stops the rest.
    link_->writeValue(writeCharacteristic_, piece, true,
        [this, generation, pieces = std::move(pieces)](const QString &errorName) mutable {
            if (errorName.isEmpty())
                writePieces(generation, std::move(pieces));
        });
}

void BLEApiManager::send(const CommandReport &report, std::chrono::milliseconds pauseAfter)
{
    // Both pauses block the thread; the serial number send pauses 600 ms afterwards, the others 50
    // ms.
    sleep_(kPauseBefore);
    const auto bytes = report.bleBytes();
    datawrite(QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<int>(bytes.size())));
    sleep_(pauseAfter);
}

void BLEApiManager::sendSN()
{
    send(CommandReport::serialNumber(), kSerialNumberPauseAfter);
}

void BLEApiManager::sendFwVer()
{
    send(CommandReport::firmwareVersion(), kPauseAfter);
}

void BLEApiManager::sendHeartbeat()
{
    send(CommandReport::heartbeat(), kPauseAfter);
}

void BLEApiManager::sendMicVoiceMode(std::uint8_t mode)
{
    send(CommandReport::micVoiceMode(mode), kPauseAfter);
}

void BLEApiManager::sendDpi(std::uint8_t code)
{
    send(CommandReport::dpi(code), kPauseAfter);
}
