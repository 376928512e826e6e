#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// A private D-Bus bus with a fake bluetoothd on it (fake_bluez.py), for the
// Bluetooth LE transport's tests.  The bus is a dbus-daemon of the test's own;
// nothing reaches the machine's system bus.  The fake logs every call made on
// its objects in order; see fake_bluez.py for what it exports.
class FakeBluez {
public:
    static constexpr char kDataService[] = "fff0";
    static constexpr char kDeviceInformation[] = "180a";

    FakeBluez();
    ~FakeBluez();
    FakeBluez(const FakeBluez &) = delete;
    FakeBluez &operator=(const FakeBluez &) = delete;

    // Starts the bus, and the fake bluetoothd unless `withBluez` is false.
    // Returns false (with the reason in error()) when either fails.
    bool start(bool withBluez = true);
    const QString &error() const { return error_; }
    const QString &address() const { return address_; }
    // True once the fake bluetoothd has taken its name.
    bool hasBluez() const { return hasBluez_; }
    // A new connection to the private bus, as the code under test would make;
    // it is closed with the fake.
    QDBusConnection connect(const QString &name);

    QString addAdapter(const QString &name = QStringLiteral("hci0"), bool powered = true);
    QString addDevice(const QString &adapter, const QString &address, const QString &name,
        bool connected = true, const QStringList &uuids = { QString::fromLatin1(kDeviceInformation) });
    QString addService(const QString &device, const QString &uuid = QString::fromLatin1(kDataService));
    QString addCharacteristic(
        const QString &service, const QString &uuid, const QStringList &flags, bool withCccd);

    // The mouse as it comes: a connected "pellaro" with the data service, a
    // notifying characteristic (fff1, with its configuration descriptor) and
    // a writable one (fff2).
    struct Mouse {
        QString device;
        QString service;
        QString notify;
        QString write;
    };
    Mouse addMouse(const QString &adapter, const QString &address = QStringLiteral("C0:FF:EE:00:00:01"),
        const QString &name = QStringLiteral("pellaro"));

    void setPowered(const QString &adapter, bool powered);
    void setConnected(const QString &device, bool connected);
    void notify(const QString &characteristic, const QByteArray &value);
    void setWriteError(bool failing);
    // Every later write is answered with this notification (empty: none).
    void setAnswer(const QByteArray &value);

    QStringList log() const;
    void clearLog();
    // Log entries that begin with `method` (e.g. "WriteValue").
    QStringList calls(const QString &method) const;

private:
    QVariantList control(const QString &method, const QVariantList &arguments) const;

    QProcess daemon_;
    QProcess bluez_;
    QString address_;
    QString error_;
    std::unique_ptr<QDBusConnection> control_;
    QString controlName_;
    QStringList connectionNames_;
    bool hasBluez_ = false;
};
