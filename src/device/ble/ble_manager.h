#pragma once

#include "device/ble/bluez_dbus.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <vector>

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

// One peripheral that the system has connected and that offers the device
// information service.
struct ConnectedPeripheral {
    QString name;
    QString identifier; // the Bluetooth address
};

// The lookup's choice among the connected peripherals, in the order listed:
// the first one named "pellaro", else the last one listed, else none (two
// empty texts).
ConnectedPeripheral chooseConnectedPeripheral(const std::vector<ConnectedPeripheral> &peripherals);

// The connected-peripheral lookup over bluetoothd.  It never scans: it lists
// the devices that the system has already connected and that offer 0x180A.
// It follows the first adapter's power state: powered off is reported to the
// result callback at once, powered on is followed by a lookup 2 s later.  It
// also reports every device that connects to the system.
class BLEManager : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    using ResultCallback
        = std::function<void(const QString &state, const QString &name, const QString &identifier)>;
    using Schedule = std::function<void(std::chrono::milliseconds, QObject *context, std::function<void()>)>;

    static constexpr std::chrono::milliseconds kPowerOnLookupDelay { 2000 };
    static constexpr quint16 kDeviceInformationService = 0x180A;

    BLEManager(QDBusConnection bus, Schedule schedule, QObject *parent = nullptr);
    ~BLEManager() override;

    // Replaces the callback that every later lookup result goes to.
    void setCallback(ResultCallback callback);
    // One lookup; its result reaches the callback once, when bluetoothd answers.
    void findBle();
    // True once the adapter's power state has been read.
    bool stateKnown() const { return stateKnown_; }

signals:
    // A device (any device) has connected to the system.
    void deviceConnected(const QString &devicePath);
    // No system bus, no bluetoothd or no adapter.
    void unavailable(const QString &reason);

private slots:
    void onPropertiesChanged(
        const QString &interface, const QVariantMap &changed, const QStringList &invalidated);
    void onInterfacesAdded(const QDBusObjectPath &path, const bluez::Interfaces &interfaces);

private:
    void readAdapterState();
    void onAdapterState(QDBusPendingCallWatcher *watcher);
    void onLookupReply(QDBusPendingCallWatcher *watcher);
    void stateReport(bool powered);
    void report(const QString &state, const QString &name, const QString &identifier);

    QDBusConnection bus_;
    Schedule schedule_;
    ResultCallback callback_;
    QDBusServiceWatcher *serviceWatcher_ = nullptr;
    QString adapterPath_;
    bool powered_ = false;
    bool stateKnown_ = false;
};
