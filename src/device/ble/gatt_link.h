#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class QDBusPendingCallWatcher;

struct GattCharacteristicInfo {
    QString path;
    QString uuid;
    QStringList flags; // bluetoothd's names: "write-without-response", "write", "notify", ...
    QString cccdPath; // the client characteristic configuration descriptor, empty when there is none
};

struct GattServiceInfo {
    QString path;
    QString uuid;
    QList<GattCharacteristicInfo> characteristics; // in handle order
};

// Our own GATT client link to one device, over bluetoothd's D-Bus objects.
// It rides on the system's connection to the device and never makes or drops
// that connection: dropping the link stops nothing but what it started.
// Replies that arrive after the link is gone are never seen, since their
// watchers are its children.
class GattLink : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    using WriteDone = std::function<void(const QString &errorName)>; // empty name: written

    GattLink(QDBusConnection bus, QString address, QObject *parent = nullptr);

    // Finds the device by its address; connected() follows once the system's
    // connection to it is up (at once when it already is).
    void connectToDevice();
    // Lists the device's services once bluetoothd has resolved them.
    void discoverServices();
    // Enables notifications of a characteristic (bluetoothd writes its
    // configuration descriptor, which it keeps to itself).
    void startNotify(const QString &characteristicPath);
    void stopNotify(const QString &characteristicPath);
    void writeValue(
        const QString &characteristicPath, const QByteArray &value, bool withResponse, WriteDone done);

    const QString &devicePath() const { return devicePath_; }

signals:
    void connected();
    void disconnected();
    void servicesDiscovered(const QList<GattServiceInfo> &services);
    void notifyStarted(const QString &characteristicPath);
    void valueChanged(const QString &characteristicPath, const QByteArray &value);
    // A call on one of the device's objects failed.
    void operationFailed(const QString &path, const QString &errorName, const QString &message);

private slots:
    void onPropertiesChanged(
        const QString &interface, const QVariantMap &changed, const QStringList &invalidated);

private:
    QDBusPendingCallWatcher *call(const QString &path, const char *interface, const QString &method,
        const QVariantList &arguments = {});
    void onDeviceFound(QDBusPendingCallWatcher *watcher);
    void onObjects(QDBusPendingCallWatcher *watcher);

    QDBusConnection bus_;
    QString address_;
    QString devicePath_;
    bool connected_ = false;
    bool servicesResolved_ = false;
    bool discoveryWanted_ = false;
};
