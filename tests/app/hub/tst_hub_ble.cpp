// The hub with the real Bluetooth LE transport and the real service library,
// the transport on a fake bluetoothd of the test's own: the mouse's reports
// reach the hub's properties, and its connection state follows the link.
#include "device/ble/biz_ble_report_sink.h"
#include "device/ble/ble_api_manager.h"
#include "fake_bluez.h"
#include "hub/biz_delegate.h"
#include "hub/ble_transport.h"
#include "real_hub_rig.h"

#include <pellaro/biz.h>

#include <QtTest>

#include <memory>

namespace {

// Delayed steps run at a tenth of their time.
constexpr int kTimeScale = 10;

} // namespace

class TestHubBle : public QObject {
    Q_OBJECT

    std::unique_ptr<RealHubRig> rig;
    std::unique_ptr<FakeBluez> bluez;
    std::unique_ptr<BLEApiManager> manager;
    BizDelegate *hub = nullptr;
    FakeBluez::Mouse mouse;

private slots:
    void init()
    {
        rig = std::make_unique<RealHubRig>();
        bluez = std::make_unique<FakeBluez>();
        QVERIFY2(bluez->start(), qPrintable(bluez->error()));
        mouse = bluez->addMouse(bluez->addAdapter());
        manager = std::make_unique<BLEApiManager>(
            bluez->connect(QStringLiteral("hub-transport")), std::make_unique<BizBleReportSink>(),
            [](std::chrono::milliseconds) {},
            [](std::chrono::milliseconds d, QObject *context, std::function<void()> task) {
                QTimer::singleShot(d / kTimeScale, context, std::move(task));
            });
        HubDependencies parts;
        parts.ble = std::make_unique<BleTransport>(*manager);
        parts.schedule = [this](std::chrono::milliseconds d, std::function<void()> task) {
            QTimer::singleShot(d / kTimeScale, hub, std::move(task));
        };
        hub = rig->start(std::move(parts)).hub.get();
    }

    void cleanup()
    {
        rig->stop();
        hub = nullptr;
        // The hub goes before the transport's manager it drives.
        rig.reset();
        manager.reset();
        QTest::qWait(50);
        const QStringList log = bluez->log();
        QVERIFY2(!log.join(QLatin1Char('\n')).contains(QStringLiteral("Disconnect ")),
            qPrintable(log.join(QLatin1Char('\n'))));
        bluez.reset();
    }

    // A heartbeat notification moves the battery and the DPI level; the
    // device's connection dropping ends the hub's Bluetooth LE state.
    void heartbeatMovesBattery()
    {
        hub->openDev();
        QTRY_COMPARE_WITH_TIMEOUT(hub->ble_conn_state(), 3, 5000);
        QCOMPARE(hub->curr_dev_mode(), 2);

        // Key and status report 0x99, status 0x55: battery 85 %, sensor code 42.
        QByteArray heartbeat(20, '\0');
        heartbeat[0] = 0x0a;
        heartbeat[1] = 0x05;
        heartbeat[2] = char(0x99);
        heartbeat[3] = 85;
        heartbeat[4] = 42;
        heartbeat[5] = 0x55;
        bluez->notify(mouse.notify, heartbeat);
        QTRY_COMPARE_WITH_TIMEOUT(hub->battery_level(), 85, 5000);
        QCOMPARE(hub->dpi_level_index(), 2);

        // The DPI chosen in the UI goes to the mouse over the link.
        bluez->clearLog();
        hub->setDpi(QStringLiteral("4800"));
        QTRY_COMPARE(bluez->calls(QStringLiteral("WriteValue")),
            QStringList({ QStringLiteral("WriteValue %1 0a03223f00000000 command").arg(mouse.write) }));

        bluez->setConnected(mouse.device, false);
        QTRY_COMPARE(hub->ble_conn_state(), 2);
        QCOMPARE(hub->battery_level(), 0);
    }

    // Shutdown with the link up: microphone mode 1 goes out, then our
    // notifications stop; the device stays connected.
    void shutdownRestoresMicMode()
    {
        hub->openDev();
        QTRY_COMPARE_WITH_TIMEOUT(hub->ble_conn_state(), 3, 5000);
        bluez->clearLog();
        hub->freeBiz();
        QTRY_COMPARE(bluez->log(),
            QStringList({ QStringLiteral("WriteValue %1 0a03aa0100000000 command").arg(mouse.write),
                QStringLiteral("StopNotify %1").arg(mouse.notify) }));
    }
};

QTEST_MAIN(TestHubBle)
#include "tst_hub_ble.moc"
