/*
 * Runs a dbus-daemon of its own, reads the bus address it prints and opens a control connection to
 * it; with `withBluez` it also starts a dbusmock process from the fake bluetoothd template on that
 * bus. Every setup and query method becomes one blocking D-Bus call on the fake's root object
 * through control(), so they need start() to have succeeded with the fake running. Connections
 * handed to tests get unique names and are closed, with the control connection and both processes,
 * when the object is destroyed.
 */
#include "fake_bluez.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QThread>
#include <QUuid>

#include <stdexcept>

namespace {

// One bound for each process to start, and one shared deadline for the address and then the bus
// name to appear.
constexpr int kStartTimeoutMs = 10000;
const QString kBluez = QStringLiteral("org.bluez");

} // namespace

FakeBluez::FakeBluez() = default;

FakeBluez::~FakeBluez()
{
    // Only set when start() got that far; the handle is destroyed before its named connection is
    // closed.
    if (control_) {
        control_.reset();
        QDBusConnection::disconnectFromBus(controlName_);
    }
    for (const QString &name : std::as_const(connectionNames_))
        QDBusConnection::disconnectFromBus(name);
    // The fake bluetoothd is stopped before the bus it sits on; each process gets three seconds
    // after terminate() and three more after kill().
    for (QProcess *process : { &bluez_, &daemon_ }) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished(3000);
            }
        }
    }
}

bool FakeBluez::start(bool withBluez)
{
    // --print-address=1 makes the daemon write its address on file descriptor 1, the stdout this
    // QProcess reads.
    daemon_.start(QStringLiteral("dbus-daemon"),
        { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1") });
    if (!daemon_.waitForStarted(kStartTimeoutMs)) {
        error_ = QStringLiteral("dbus-daemon did not start: ") + daemon_.errorString();
        return false;
    }
    // This deadline bounds both the wait for the address here and the later wait for the fake to
    // take its name, so the two together get kStartTimeoutMs.
    QDeadlineTimer deadline(kStartTimeoutMs);
    // Polls in 100 ms steps; if no full line came in time, readLine() gives an empty text and the
    // check below fails.
    while (!daemon_.canReadLine() && !deadline.hasExpired())
        daemon_.waitForReadyRead(100);
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    if (address_.isEmpty()) {
        error_ = QStringLiteral("dbus-daemon gave no address");
        return false;
    }
    controlName_ = QStringLiteral("fake-bluez-control-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    control_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, controlName_));
    if (!control_->isConnected()) {
        error_ = QStringLiteral("no connection to the private bus: ") + control_->lastError().message();
        return false;
    }
    if (!withBluez)
        return true;

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both bus addresses point at the private bus, so the fake registers there whichever bus it
    // asks for.
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address_);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
    bluez_.setProcessEnvironment(environment);
    // The fake's stderr goes to the test's own stderr, so its errors show in the test output.
    bluez_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    bluez_.start(QStringLiteral(PELLARO_SYSTEM_PYTHON),
        { QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"),
            QStringLiteral(PELLARO_FAKE_BLUEZ_TEMPLATE) });
    if (!bluez_.waitForStarted(kStartTimeoutMs)) {
        error_ = QStringLiteral("the fake bluetoothd did not start: ") + bluez_.errorString();
        return false;
    }
    // Polls every 20 ms until org.bluez is owned; a fake that exits early ends the wait at once
    // instead of at the deadline.
    while (!control_->interface()->isServiceRegistered(kBluez)) {
        if (deadline.hasExpired() || bluez_.state() == QProcess::NotRunning) {
            error_ = QStringLiteral("the fake bluetoothd did not take its name");
            return false;
        }
        QThread::msleep(20);
    }
    hasBluez_ = true;
    return true;
}

QDBusConnection FakeBluez::connect(const QString &name)
{
    // A connection's name outlives it in QtDBus: each bus gets names of its own.
    const QString unique = name + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::WithoutBraces);
    connectionNames_.append(unique);
    return QDBusConnection::connectToBus(address_, unique);
}

QVariantList FakeBluez::control(const QString &method, const QVariantList &arguments) const
{
    // Each call targets the fake's root object on its control interface and blocks until the reply
    // arrives.
    QDBusMessage call = QDBusMessage::createMethodCall(
        kBluez, QStringLiteral("/"), QStringLiteral("org.pellaro.FakeBluez"), method);
    call.setArguments(arguments);
    const QDBusMessage reply = control_->call(call);
    // A D-Bus error becomes an exception naming the method, so a test fails at the very call that
    // went wrong.
    if (reply.type() == QDBusMessage::ErrorMessage)
        throw std::runtime_error((method + QStringLiteral(": ") + reply.errorMessage()).toStdString());
    return reply.arguments();
}

QString FakeBluez::addAdapter(const QString &name, bool powered)
{
    // Returns the first reply argument as text, or an empty string when the reply carries none.
    return control(QStringLiteral("AddAdapter"), { name, powered }).value(0).toString();
}

QString FakeBluez::addDevice(const QString &adapter, const QString &address, const QString &name,
    bool connected, const QStringList &uuids)
{
    return control(QStringLiteral("AddDevice"), { adapter, address, name, connected, uuids })
        .value(0)
        .toString();
}

QString FakeBluez::addService(const QString &device, const QString &uuid)
{
    return control(QStringLiteral("AddService"), { device, uuid }).value(0).toString();
}

QString FakeBluez::addCharacteristic(
    const QString &service, const QString &uuid, const QStringList &flags, bool withCccd)
{
    return control(QStringLiteral("AddCharacteristic"), { service, uuid, flags, withCccd })
        .value(0)
        .toString();
}

FakeBluez::Mouse FakeBluez::addMouse(const QString &adapter, const QString &address, const QString &name)
{
    Mouse mouse;
    // Relies on the defaults of addDevice and addService: connected, listing the device
    // information UUID, with the data service.
    mouse.device = addDevice(adapter, address, name);
    mouse.service = addService(mouse.device);
    // Only fff1 gets a configuration descriptor; fff2 accepts both kinds of write.
    mouse.notify
        = addCharacteristic(mouse.service, QStringLiteral("fff1"), { QStringLiteral("notify") }, true);
    mouse.write = addCharacteristic(mouse.service, QStringLiteral("fff2"),
        { QStringLiteral("write-without-response"), QStringLiteral("write") }, false);
    return mouse;
}

void FakeBluez::setPowered(const QString &adapter, bool powered)
{
    control(QStringLiteral("SetPowered"), { adapter, powered });
}

void FakeBluez::setConnected(const QString &device, bool connected)
{
    control(QStringLiteral("SetConnected"), { device, connected });
}

void FakeBluez::notify(const QString &characteristic, const QByteArray &value)
{
    control(QStringLiteral("Notify"), { characteristic, value });
}

void FakeBluez::setWriteError(bool failing)
{
    control(QStringLiteral("SetWriteError"), { failing });
}

void FakeBluez::setAnswer(const QByteArray &value)
{
    control(QStringLiteral("SetAnswer"), { value });
}

QStringList FakeBluez::log() const
{
    return control(QStringLiteral("Log"), {}).value(0).toStringList();
}

void FakeBluez::clearLog()
{
    control(QStringLiteral("ClearLog"), {});
}

QStringList FakeBluez::calls(const QString &method) const
{
    QStringList matching;
    for (const QString &entry : log()) {
        // The trailing space keeps a method from matching a longer name that begins with it, e.g.
        // "Write" against "WriteValue ...".
        if (entry.startsWith(method + QLatin1Char(' ')))
            matching.append(entry);
    }
    return matching;
}
