#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The parts of bluetoothd's D-Bus interface that the Bluetooth LE transport
// speaks, and the reply type of its object manager.
namespace bluez {

inline constexpr char kService[] = "org.bluez";
inline constexpr char kObjectManager[] = "org.freedesktop.DBus.ObjectManager";
inline constexpr char kProperties[] = "org.freedesktop.DBus.Properties";
inline constexpr char kAdapter[] = "org.bluez.Adapter1";
inline constexpr char kDevice[] = "org.bluez.Device1";
inline constexpr char kGattService[] = "org.bluez.GattService1";
inline constexpr char kGattCharacteristic[] = "org.bluez.GattCharacteristic1";
inline constexpr char kGattDescriptor[] = "org.bluez.GattDescriptor1";

using Interfaces = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, Interfaces>;

// Registers the object manager's reply types with QtDBus; safe to call often.
void registerTypes();

// The full lower-case text form of a 16-bit Bluetooth SIG UUID.
QString sigUuid(quint16 shortUuid);

// A property read from a reply, whatever QtDBus made of it (plain values or
// a still marshalled argument inside a variant map).
QStringList stringList(const QVariant &value);
QByteArray bytes(const QVariant &value);
QString objectPath(const QVariant &value);

// A failed call whose error bluetoothd gives for a refused or malformed
// operation (as opposed to a link or stack failure).
bool isOperationError(const QString &errorName);

} // namespace bluez

Q_DECLARE_METATYPE(bluez::Interfaces)
Q_DECLARE_METATYPE(bluez::ManagedObjects)
