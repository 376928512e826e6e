/*
 * Tests the Linux permission probe against a private dbus-daemon started once for the whole run.
 * Bluetooth reads as available exactly while some connection owns the name org.bluez on that bus.
 * Without X11, the accessibility and screen recording checks refuse. A message capture checks that
 * the probe logs the Bluetooth state only when it changes between calls.
 */
#include "platform/x11/linux_permission_probe.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QtTest>

#include <utility>

using namespace pellaro::platform;

namespace {

// The single line the probe logs when org.bluez is absent; captured logs are compared against it
// verbatim.
const QString kBluetoothUnknown = QStringLiteral("蓝牙功能权限：未知");

// The messages logged while it lives.
class LogCapture {
public:
    // Installs record as the process-wide handler and keeps the former one for the destructor to
    // restore; copying is deleted so the restore happens once.
    LogCapture() { previous_ = qInstallMessageHandler(&LogCapture::record); }
    ~LogCapture() { qInstallMessageHandler(previous_); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // Returns the lines gathered so far and empties the store, so each comparison sees only
    // messages since the previous take.
    static QStringList take() { return std::exchange(lines_, {}); }

private:
    static void record(QtMsgType, const QMessageLogContext &, const QString &message) { lines_ << message; }

    QtMessageHandler previous_ = nullptr;
    // Static because a Qt message handler is a plain function with no object; overlapping captures
    // would share this one list.
    static inline QStringList lines_;
};

} // namespace

// Runs on Qt's offscreen platform: no X11 here, so the X11 permissions read
// as refused, and Bluetooth is looked for on a private message bus.
class PermissionProbeTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void bluetoothFollowsBlueZOnTheBus();
    void bluetoothWithoutABus();
    void bluetoothLogsOnlyAChange();
    void withoutX11NothingIsGranted();

private:
    QProcess bus_;
    QString address_;
};

void PermissionProbeTest::initTestCase()
{
    // --print-address=1 makes the daemon write its address on standard output, which is read
    // below; --nofork keeps the daemon itself as the child, so terminate in cleanupTestCase stops
    // it.
    bus_.start(QStringLiteral("dbus-daemon"),
        { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
            QStringLiteral("--address=unix:tmpdir=/tmp"), QStringLiteral("--print-address=1") });
    QVERIFY(bus_.waitForStarted());
    // The address is printed some time after start, so QTRY_VERIFY keeps the event loop running
    // until a whole line can be read.
    QTRY_VERIFY(bus_.canReadLine());
    address_ = QString::fromUtf8(bus_.readLine()).trimmed();
    QVERIFY(!address_.isEmpty());
}

void PermissionProbeTest::cleanupTestCase()
{
    bus_.terminate();
    bus_.waitForFinished();
}

void PermissionProbeTest::bluetoothFollowsBlueZOnTheBus()
{
    LinuxPermissionProbe probe(address_);
    QVERIFY(!probe.checkBluetoothPermission());

    {
        // A second, named connection to the same bus stands in for BlueZ by owning org.bluez;
        // checkPremission(2) is expected to answer true along with the Bluetooth check.
        QDBusConnection service = QDBusConnection::connectToBus(address_, QStringLiteral("fake-bluez"));
        QVERIFY(service.isConnected());
        QVERIFY(service.registerService(QStringLiteral("org.bluez")));
        QVERIFY(probe.checkBluetoothPermission());
        QVERIFY(probe.checkPremission(2));
        service.unregisterService(QStringLiteral("org.bluez"));
    }
    // Once the copy has gone out of scope, dropping the named connection closes it, so the probe
    // must see org.bluez gone.
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-bluez"));
    QVERIFY(!probe.checkBluetoothPermission());
    probe.requestBluetoothPermission();
}

void PermissionProbeTest::bluetoothWithoutABus()
{
    // An address with no bus behind it must read as no Bluetooth rather than fail.
    LinuxPermissionProbe probe(QStringLiteral("unix:path=/nonexistent/bus"));
    QVERIFY(!probe.checkBluetoothPermission());
}

// The UI asks every few seconds for the whole run; the log says it once per change.
void PermissionProbeTest::bluetoothLogsOnlyAChange()
{
    LinuxPermissionProbe probe(address_);
    const LogCapture capture;
    QVERIFY(!probe.checkBluetoothPermission());
    QVERIFY(!probe.checkBluetoothPermission());
    QVERIFY(!probe.checkPremission(2));
    // Three calls while BlueZ is absent give one log line: the first records the state, the
    // repeats stay silent.
    QCOMPARE(LogCapture::take(), QStringList { kBluetoothUnknown });

    {
        QDBusConnection service = QDBusConnection::connectToBus(address_, QStringLiteral("fake-bluez-2"));
        QVERIFY(service.isConnected());
        QVERIFY(service.registerService(QStringLiteral("org.bluez")));
        QVERIFY(probe.checkBluetoothPermission());
        QVERIFY(probe.checkBluetoothPermission());
        service.unregisterService(QStringLiteral("org.bluez"));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-bluez-2"));
    // Becoming available logs nothing here; only the return to absent below writes the line again.
    QCOMPARE(LogCapture::take(), QStringList {});

    // Gone again: said once more.
    QVERIFY(!probe.checkBluetoothPermission());
    QVERIFY(!probe.checkBluetoothPermission());
    QCOMPARE(LogCapture::take(), QStringList { kBluetoothUnknown });
}

void PermissionProbeTest::withoutX11NothingIsGranted()
{
    LinuxPermissionProbe probe(address_);
    // On the offscreen platform both checks are false, and the request calls only have to return.
    QVERIFY(!probe.checkAccessibilityPermission());
    QVERIFY(!probe.checkRecordScreenPermission());
    probe.requestAccessibilityPermission();
    probe.requestRecordScreenPermission();
}

QTEST_MAIN(PermissionProbeTest)
#include "permission_probe_test.moc"
