/*
 * Small helpers for talking to bluetoothd over QtDBus: registering the object manager's reply
 * types, expanding 16-bit SIG UUIDs, reading properties whatever form QtDBus gave them, and
 * sorting error names.
 */
#include "device/ble/bluez_dbus.h"

#include <QDBusArgument>
#include <QDBusMetaType>

#include <array>

namespace bluez {

void registerTypes()
{
    // A function-local static is initialised once, even with concurrent callers, so repeated calls
    // do not register the types again.
    static const bool registered = [] {
        qDBusRegisterMetaType<Interfaces>();
        qDBusRegisterMetaType<ManagedObjects>();
        return true;
    }();
    Q_UNUSED(registered);
}

QString sigUuid(quint16 shortUuid)
{
    // Pads to four lower-case hex digits, so 0x2902 becomes "00002902-0000-1000-8000-00805f9b34fb"
    // and 0x180A becomes "0000180a-...".
    return QStringLiteral("0000%1-0000-1000-8000-00805f9b34fb").arg(shortUuid, 4, 16, QLatin1Char('0'));
}

QStringList stringList(const QVariant &value)
{
    // Values nested inside a variant map can stay marshalled as a QDBusArgument, which
    // toStringList cannot read.
    if (value.userType() == qMetaTypeId<QDBusArgument>())
        return qdbus_cast<QStringList>(value);
    return value.toStringList();
}

QByteArray bytes(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<QDBusArgument>())
        return qdbus_cast<QByteArray>(value);
    return value.toByteArray();
}

QString objectPath(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    if (value.userType() == qMetaTypeId<QDBusArgument>())
        return qdbus_cast<QDBusObjectPath>(value).path();
    return value.toString();
}

bool isOperationError(const QString &errorName)
{
    // Any name not in this list counts as a link or stack failure.
    static const std::array<const char *, 7> operationErrors {
        "org.bluez.Error.NotPermitted",
        "org.bluez.Error.NotAuthorized",
        "org.bluez.Error.NotSupported",
        "org.bluez.Error.InvalidValueLength",
        "org.bluez.Error.InvalidOffset",
        "org.bluez.Error.InvalidArguments",
        "org.bluez.Error.InProgress",
    };
    for (const char *name : operationErrors) {
        if (errorName == QLatin1String(name))
            return true;
    }
    return false;
}

} // namespace bluez
