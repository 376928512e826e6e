#pragma once

#include "device/ble/ble_manager.h"
#include "device/ble/ble_report_sink.h"
#include "device/ble/gatt_link.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class CommandReport;

// The Bluetooth LE transport.  It takes the mouse from the devices that the
// system has already connected (it never scans, connects or disconnects a
// device), builds its own GATT link to the data service 0xFFF0 over
// bluetoothd, enables notifications, hands every notification unchanged to
// the service library and writes the first 8 bytes of each command frame.
// Everything runs on the owning (GUI) thread; the sends block it for the
// pauses the mouse needs.
//
// Each link has a generation: every delayed step, reply and watchdog carries
// the generation it was started for and does nothing once that link is gone.
class BLEApiManager : public QObject {
    Q_OBJECT
public:
    using SleepFunction = std::function<void(std::chrono::milliseconds)>;
    using Schedule = BLEManager::Schedule;

    enum WriteMode { WriteWithResponse, WriteWithoutResponse };

    static constexpr std::chrono::milliseconds kRetryDelay { 50 };
    static constexpr std::chrono::milliseconds kServiceErrorRetryDelay { 100 };
    static constexpr std::chrono::milliseconds kDiscoveryDelay { 100 };
    static constexpr std::chrono::milliseconds kServiceMatchDelay { 100 };
    static constexpr std::chrono::milliseconds kSearchDelay { 50 };
    static constexpr std::chrono::milliseconds kNotificationsEnabledDelay { 200 };
    static constexpr std::chrono::milliseconds kWatchdog { 3000 };
    static constexpr std::chrono::milliseconds kPauseBefore { 50 };
    static constexpr std::chrono::milliseconds kSerialNumberPauseAfter { 600 };
    static constexpr std::chrono::milliseconds kPauseAfter { 50 };
    static constexpr int kLargestWrite = 20;
    static constexpr int kReconnectBudget = 20;
    static constexpr quint16 kDataService = 0xFFF0;

    // The process-wide transport on the system bus and the service library.
    static BLEApiManager *Instance();

    // Connects to the bus where bluetoothd is reached.
    using BusConnector = std::function<QDBusConnection()>;

    // `bus` is where bluetoothd is reached; `sleep` makes the send pauses and
    // `schedule` the delayed steps (tests pass virtual or shortened time).
    BLEApiManager(QDBusConnection bus, std::unique_ptr<BleReportSink> sink, SleepFunction sleep = {},
        Schedule schedule = {});
    // The same with the bus connected on its first use, the first lookup, not
    // when the transport is made: the program makes it before its first
    // window, which need not wait for a round trip to the bus.
    BLEApiManager(BusConnector connectBus, std::unique_ptr<BleReportSink> sink, SleepFunction sleep = {},
        Schedule schedule = {});
    ~BLEApiManager() override;
    BLEApiManager(const BLEApiManager &) = delete;
    BLEApiManager &operator=(const BLEApiManager &) = delete;

    void openDev();
    void closeDev();

    void sendSN();
    void sendFwVer();
    void sendHeartbeat();
    void sendMicVoiceMode(std::uint8_t mode);
    void sendDpi(std::uint8_t code);

    void retryConn(std::chrono::milliseconds delay);
    void clear();
    // Writes to the data service's write characteristic in pieces of at most
    // 20 bytes; nothing without a link.
    void datawrite(const QByteArray &bytes);

    // The lookup: the result of one lookup goes to `callback`, which replaces
    // the previous one; the lookup object is made on first use.
    void scanBluetoothDevices(BLEManager::ResultCallback callback);
    void freeBleManger();

    // True from the time the link's notifications are enabled until it is cleared.
    bool isConnected() const { return linkReady_; }
    int reconnectBudget() const { return reconnectBudget_; }
    WriteMode writeMode() const { return writeMode_; }

signals:
    void updateState(int event, qint64 msg1, qint64 msg2, QString data);
    // No system bus, no bluetoothd or no adapter; emitted once per transport.
    void unavailable(const QString &reason);

private:
    void onPeripheral(const QString &name, const QString &identifier, const QString &acceptedName);
    void onSystemDeviceConnected();
    void connectLink();
    void setupControllerConnections();
    void onLinkConnected();
    void onServicesDiscovered(const QList<GattServiceInfo> &services);
    void runService();
    void searchDataCharacteristic();
    void onNotifyStarted(const QString &characteristicPath);
    void onNotificationsEnabled();
    void onValueChanged(const QString &characteristicPath, const QByteArray &value);
    void onOperationFailed(const QString &path, const QString &errorName, const QString &message);
    void writePieces(quint64 generation, QList<QByteArray> pieces);
    void send(const CommandReport &report, std::chrono::milliseconds pauseAfter);
    void later(std::chrono::milliseconds delay, std::function<void()> step);
    bool deviceInfoValid() const { return !savedAddress_.isEmpty(); }

    QDBusConnection bus();

    BusConnector connectBus_;
    std::optional<QDBusConnection> bus_;
    std::unique_ptr<BleReportSink> sink_;
    SleepFunction sleep_;
    Schedule schedule_;
    std::unique_ptr<BLEManager> lookup_;

    // System connection events count only once the first lookup has answered.
    bool adapterSignalsBlocked_ = true;
    bool unavailableReported_ = false;

    QString savedAddress_;
    QString savedName_;

    quint64 generation_ = 0;
    QPointer<GattLink> link_;
    std::optional<GattServiceInfo> dataService_;
    QString writeCharacteristic_;
    WriteMode writeMode_ = WriteWithResponse;
    QString notifyCharacteristic_;
    bool linkReady_ = false;
    bool linkDisconnectReported_ = false;
    bool received_ = false;
    int reconnectBudget_ = kReconnectBudget;
};
