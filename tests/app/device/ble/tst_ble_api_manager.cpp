// The Bluetooth LE transport against a fake bluetoothd on a private bus: the
// lookup's choice, the link's steps and writes, notifications, the watchdog,
// system connection events, clears during every delayed step and the
// reconnection budget.  In no test may the transport disconnect the device.
#include "device/ble/ble_api_manager.h"
#include "fake_bluez.h"

#include <pellaro/biz.h>

#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Delayed steps run at a tenth of their time; the code under test asks for
// the full delays, which are recorded.
constexpr int kTimeScale = 10;
// How long a link that is due may take on a loaded machine.
constexpr int kDueLinkMs = 10000;

// What the transport hands to the service library.
class RecordingBleSink final : public BleReportSink {
public:
    explicit RecordingBleSink(QList<QByteArray> &reports)
        : reports_(reports)
    {
    }
    void bleData(const unsigned char *report, int length) override
    {
        reports_.append(QByteArray(reinterpret_cast<const char *>(report), length));
    }

private:
    QList<QByteArray> &reports_;
};

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

} // namespace

class TestBleApiManager : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBluez> bluez;
    std::unique_ptr<BLEApiManager> manager;
    std::unique_ptr<QSignalSpy> events;
    std::unique_ptr<QSignalSpy> unavailable;
    QList<QByteArray> reports;
    std::vector<std::chrono::milliseconds> sleeps;
    std::vector<std::chrono::milliseconds> delays;
    // When set, the scheduled step with this ordinal (1 = the first) is held
    // back in `held` instead of being run.
    int holdOrdinal = 0;
    std::function<void()> held;
    // When set, watchdogs are never run (other than a held one).
    bool dropWatchdogs = false;

    void makeManager(QDBusConnection bus)
    {
        makeManager(BLEApiManager::BusConnector([bus] { return bus; }));
    }

    void makeManager(BLEApiManager::BusConnector connectBus)
    {
        manager = std::make_unique<BLEApiManager>(
            std::move(connectBus), std::make_unique<RecordingBleSink>(reports),
            [this](std::chrono::milliseconds d) { sleeps.push_back(d); },
            [this](std::chrono::milliseconds d, QObject *context, std::function<void()> task) {
                delays.push_back(d);
                if (static_cast<int>(delays.size()) == holdOrdinal) {
                    held = std::move(task);
                    return;
                }
                if (dropWatchdogs && d == BLEApiManager::kWatchdog)
                    return;
                QTimer::singleShot(d / kTimeScale, context, std::move(task));
            });
        events = std::make_unique<QSignalSpy>(manager.get(), &BLEApiManager::updateState);
        unavailable = std::make_unique<QSignalSpy>(manager.get(), &BLEApiManager::unavailable);
    }

    void startBluez(bool withBluez = true)
    {
        bluez = std::make_unique<FakeBluez>();
        QVERIFY2(bluez->start(withBluez), qPrintable(bluez->error()));
        makeManager(bluez->connect(QStringLiteral("transport")));
    }

    QList<int> eventCodes() const
    {
        QList<int> codes;
        for (const QList<QVariant> &event : *events)
            codes.append(event.at(0).toInt());
        return codes;
    }

    // Opens and waits until a new link reports itself connected.
    bool openAndLink()
    {
        const auto linked = eventCodes().count(CB_EV_BLE_DEV_CONN);
        manager->openDev();
        return QTest::qWaitFor([&] { return eventCodes().count(CB_EV_BLE_DEV_CONN) > linked; }, 5000);
    }

private slots:
    void init()
    {
        reports.clear();
        sleeps.clear();
        delays.clear();
        holdOrdinal = 0;
        held = nullptr;
        dropWatchdogs = false;
    }

    void cleanup()
    {
        manager.reset();
        QTest::qWait(50);
        if (bluez && bluez->hasBluez()) {
            // The system's own connection to the mouse is never dropped.
            const QStringList log = bluez->log();
            QVERIFY2(!log.join(QLatin1Char('\n')).contains(QStringLiteral("Disconnect ")),
                qPrintable(log.join(QLatin1Char('\n'))));
        }
        events.reset();
        unavailable.reset();
        held = nullptr;
        bluez.reset();
    }

    void lookupChoice_data()
    {
        QTest::addColumn<QStringList>("devices"); // "address|name|connected|uuid" per device
        QTest::addColumn<bool>("powered");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("identifier");

        QTest::newRow("pellaro listed second")
            << QStringList { "AA:00:00:00:00:01|MX Mouse|1|180a", "AA:00:00:00:00:02|pellaro|1|180a" } << true
            << "PoweredOn"
            << "pellaro"
            << "AA:00:00:00:00:02";
        QTest::newRow("pellaro listed first")
            << QStringList { "AA:00:00:00:00:01|pellaro|1|180a", "AA:00:00:00:00:02|MX Mouse|1|180a" } << true
            << "PoweredOn"
            << "pellaro"
            << "AA:00:00:00:00:01";
        QTest::newRow("two others: the last one")
            << QStringList { "AA:00:00:00:00:01|Keyboard|1|180a", "AA:00:00:00:00:02|MX Mouse|1|180a" }
            << true << "PoweredOn"
            << "MX Mouse"
            << "AA:00:00:00:00:02";
        QTest::newRow("name differs in case")
            << QStringList { "AA:00:00:00:00:01|Pellaro|1|180a" } << true << "PoweredOn"
            << "Pellaro"
            << "AA:00:00:00:00:01";
        QTest::newRow("a device without a name")
            << QStringList { "AA:00:00:00:00:01||1|180a" } << true << "PoweredOn"
            << ""
            << "AA:00:00:00:00:01";
        QTest::newRow("pellaro not connected")
            << QStringList { "AA:00:00:00:00:01|pellaro|0|180a", "AA:00:00:00:00:02|MX Mouse|1|180a" } << true
            << "PoweredOn"
            << "MX Mouse"
            << "AA:00:00:00:00:02";
        QTest::newRow("pellaro without 0x180A")
            << QStringList { "AA:00:00:00:00:01|pellaro|1|1812" } << true << "PoweredOn"
            << ""
            << "";
        QTest::newRow("none") << QStringList {} << true << "PoweredOn"
                              << ""
                              << "";
        QTest::newRow("powered off") << QStringList { "AA:00:00:00:00:01|pellaro|1|180a" } << false
                                     << "PoweredOff"
                                     << ""
                                     << "";
    }

    // One callback per lookup, chosen by the rules: the first "pellaro", else
    // the last listed, else none; a powered-off adapter reports only that.
    void lookupChoice()
    {
        QFETCH(QStringList, devices);
        QFETCH(bool, powered);
        startBluez();
        const QString adapter = bluez->addAdapter(QStringLiteral("hci0"), powered);
        for (const QString &device : devices) {
            const QStringList field = device.split(QLatin1Char('|'));
            bluez->addDevice(adapter, field[0], field[1], field[2] == QLatin1String("1"), { field[3] });
        }
        QList<QStringList> results;
        manager->scanBluetoothDevices(
            [&results](const QString &state, const QString &name, const QString &id) {
                results.append({ state, name, id });
            });
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 5000);
        QTest::qWait(2 * BLEManager::kPowerOnLookupDelay.count() / kTimeScale);
        QCOMPARE(results.size(), 1);
        QTEST(results[0][0], "state");
        QTEST(results[0][1], "name");
        QTEST(results[0][2], "identifier");
        if (powered)
            QCOMPARE(delays.front(), BLEManager::kPowerOnLookupDelay);
        // A later lookup answers at once, without the power-on delay.
        const std::size_t delaysBefore = delays.size();
        manager->scanBluetoothDevices(
            [&results](const QString &state, const QString &name, const QString &id) {
                results.append({ state, name, id });
            });
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 2, 5000);
        QCOMPARE(delays.size(), delaysBefore);
        QCOMPARE(results[1][0], QStringLiteral("PoweredOn"));
        QCOMPARE(results[1][2], results[0][2]);
    }

    void choiceSkipsPeripheralsWithoutAddress_data()
    {
        QTest::addColumn<QStringList>("peripherals"); // "name|address"
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("identifier");
        QTest::newRow("pellaro without an address")
            << QStringList { "MX Mouse|AA:01", "pellaro|" } << "MX Mouse"
            << "AA:01";
        QTest::newRow("the last one has no address")
            << QStringList { "Keyboard|AA:01", "MX Mouse|" } << "Keyboard"
            << "AA:01";
        QTest::newRow("none has an address") << QStringList { "pellaro|" } << ""
                                             << "";
    }

    // A peripheral without an identifier is passed over, like one not listed.
    void choiceSkipsPeripheralsWithoutAddress()
    {
        QFETCH(QStringList, peripherals);
        std::vector<ConnectedPeripheral> listed;
        for (const QString &peripheral : peripherals) {
            const QStringList field = peripheral.split(QLatin1Char('|'));
            listed.push_back({ field[0], field[1] });
        }
        const ConnectedPeripheral chosen = chooseConnectedPeripheral(listed);
        QTEST(chosen.name, "name");
        QTEST(chosen.identifier, "identifier");
    }

    // The link's steps: notifications enabled on the characteristic with the
    // configuration descriptor, then the three queries with their pauses,
    // then CB_EV_BLE_DEV_CONN.
    void stepChain()
    {
        startBluez();
        const auto mouse = bluez->addMouse(bluez->addAdapter());
        QVERIFY(openAndLink());
        QTest::qWait(100);
        const QString w = QStringLiteral("WriteValue ") + mouse.write + QLatin1Char(' ');
        QCOMPARE(bluez->log(),
            QStringList({ QStringLiteral("StartNotify ") + mouse.notify,
                w + QStringLiteral("0a02ac0000000000 command"),
                w + QStringLiteral("0a02a30000000000 command"),
                w + QStringLiteral("0a03410000000000 command") }));
        QCOMPARE(eventCodes(), QList<int>({ CB_EV_BLE_DEV_NOT_FIND, CB_EV_BLE_DEV_CONN }));
        QCOMPARE(sleeps, std::vector<std::chrono::milliseconds>({ 50ms, 600ms, 50ms, 50ms, 50ms, 50ms }));
        // Lookup after power-on, link, discovery, service match, search,
        // enabled, watchdog.
        QCOMPARE(delays,
            std::vector<std::chrono::milliseconds>({ 2000ms, 50ms, 100ms, 100ms, 50ms, 200ms, 3000ms }));
        QVERIFY(manager->isConnected());

        bluez->clearLog();
        sleeps.clear();
        manager->sendMicVoiceMode(3);
        manager->sendDpi(42);
        QTRY_COMPARE(bluez->log().size(), 2);
        QCOMPARE(bluez->log(),
            QStringList({ w + QStringLiteral("0a03aa0300000000 command"),
                w + QStringLiteral("0a03222a00000000 command") }));
        QCOMPARE(sleeps, std::vector<std::chrono::milliseconds>({ 50ms, 50ms, 50ms, 50ms }));

        // Closing stops our notifications and nothing else.
        bluez->clearLog();
        manager->closeDev();
        QTRY_COMPARE(bluez->log(), QStringList({ QStringLiteral("StopNotify ") + mouse.notify }));
        QCOMPARE(eventCodes().last(), int(CB_EV_BLE_DEV_NOT_CONN));
        QVERIFY(!manager->isConnected());
    }

    // The sends pause also while nothing is linked, and write nothing.
    void sendsWithoutLink()
    {
        startBluez();
        manager->sendSN();
        manager->sendHeartbeat();
        QCOMPARE(sleeps, std::vector<std::chrono::milliseconds>({ 50ms, 600ms, 50ms, 50ms }));
        QTest::qWait(50);
        QVERIFY(bluez->log().isEmpty());
    }

    void writeMode_data()
    {
        QTest::addColumn<QStringList>("first"); // flags of fff1, which has the descriptor
        QTest::addColumn<QStringList>("second"); // flags of fff2
        QTest::addColumn<int>("writtenTo"); // 1, 2, or 0 for nothing written
        QTest::addColumn<QString>("type");

        const QString nr = QStringLiteral("write-without-response");
        const QString wr = QStringLiteral("write");
        const QString nt = QStringLiteral("notify");
        QTest::newRow("without response") << QStringList { nt } << QStringList { nr } << 2 << "command";
        QTest::newRow("with response") << QStringList { nt } << QStringList { wr } << 2 << "request";
        QTest::newRow("both: without response")
            << QStringList { nt } << QStringList { nr, wr } << 2 << "command";
        QTest::newRow("a later one replaces, with response")
            << QStringList { nt, nr } << QStringList { wr } << 2 << "request";
        QTest::newRow("a later one replaces, without response")
            << QStringList { nt, wr } << QStringList { nr } << 2 << "command";
        QTest::newRow("only the first writable")
            << QStringList { nt, wr } << QStringList { nt } << 1 << "request";
        QTest::newRow("nothing writable") << QStringList { nt } << QStringList { nt } << 0 << "";
    }

    void writeMode()
    {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(int, writtenTo);
        QFETCH(QString, type);
        startBluez();
        const QString device = bluez->addDevice(
            bluez->addAdapter(), QStringLiteral("C0:FF:EE:00:00:01"), QStringLiteral("pellaro"));
        const QString service = bluez->addService(device);
        const QStringList characteristics { bluez->addCharacteristic(
                                                service, QStringLiteral("fff1"), first, true),
            bluez->addCharacteristic(service, QStringLiteral("fff2"), second, false) };
        QVERIFY(openAndLink());
        bluez->clearLog();
        manager->sendDpi(21);
        QTest::qWait(100);
        if (writtenTo == 0) {
            QVERIFY(bluez->calls(QStringLiteral("WriteValue")).isEmpty());
            return;
        }
        QCOMPARE(bluez->calls(QStringLiteral("WriteValue")),
            QStringList({ QStringLiteral("WriteValue %1 0a03221500000000 %2")
                              .arg(characteristics[writtenTo - 1], type) }));
    }

    void pieces_data()
    {
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<bool>("failing");
        QTest::addColumn<QStringList>("written");

        const QString piece = QStringLiteral("000102030405060708090a0b0c0d0e0f10111213");
        QTest::newRow("21 bytes without response") << QStringList { "write-without-response" } << false
                                                   << QStringList { piece + " command", "14 command" };
        QTest::newRow("21 bytes with response")
            << QStringList { "write" } << false << QStringList { piece + " request", "14 request" };
        QTest::newRow("with response, an error stops the rest")
            << QStringList { "write" } << true << QStringList { piece + " request" };
        QTest::newRow("without response, nothing waits for an answer")
            << QStringList { "write-without-response" } << true
            << QStringList { piece + " command", "14 command" };
    }

    // A value longer than 20 bytes goes out in 20-byte pieces.
    void pieces()
    {
        QFETCH(QStringList, flags);
        QFETCH(bool, failing);
        QFETCH(QStringList, written);
        startBluez();
        const QString device = bluez->addDevice(
            bluez->addAdapter(), QStringLiteral("C0:FF:EE:00:00:01"), QStringLiteral("pellaro"));
        const QString service = bluez->addService(device);
        bluez->addCharacteristic(service, QStringLiteral("fff1"), { QStringLiteral("notify") }, true);
        const QString write = bluez->addCharacteristic(service, QStringLiteral("fff2"), flags, false);
        QVERIFY(openAndLink());
        bluez->setWriteError(failing);
        bluez->clearLog();
        QByteArray value;
        for (char i = 0; i < 21; ++i)
            value.append(i);
        manager->datawrite(value);
        QTest::qWait(150);
        QStringList pieces;
        for (const QString &entry : bluez->calls(QStringLiteral("WriteValue"))) {
            const QString tail = entry.mid(QStringLiteral("WriteValue ").size() + write.size() + 1);
            if (!tail.startsWith(QLatin1String("0a0")))
                pieces.append(tail);
        }
        QCOMPARE(pieces, written);
    }

    void linkWithoutData_data()
    {
        QTest::addColumn<QString>("serviceUuid");
        QTest::addColumn<int>("warnings"); // of the missing configuration descriptor
        QTest::newRow("no data service") << "180f" << 0;
        QTest::newRow("two characteristics without descriptor") << "fff0" << 1;
    }

    // The link stays up without data: nothing enabled, nothing written, no
    // event, no watchdog; a missing descriptor is warned about once.
    void linkWithoutData()
    {
        QFETCH(QString, serviceUuid);
        startBluez();
        const QString device = bluez->addDevice(
            bluez->addAdapter(), QStringLiteral("C0:FF:EE:00:00:01"), QStringLiteral("pellaro"));
        const QString service = bluez->addService(device, serviceUuid);
        bluez->addCharacteristic(
            service, QStringLiteral("fff1"), { QStringLiteral("notify") }, serviceUuid != "fff0");
        bluez->addCharacteristic(service, QStringLiteral("fff2"), { QStringLiteral("write") }, false);
        static int warnings = 0;
        warnings = 0;
        const QtMessageHandler previous
            = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
                  if (type == QtWarningMsg && text.contains(QStringLiteral("未找到CCCD描述符!")))
                      ++warnings;
              });
        manager->openDev();
        QTest::qWait(BLEManager::kPowerOnLookupDelay.count() / kTimeScale + 100 + 300);
        QTest::qWait(int(BLEApiManager::kWatchdog.count()) / kTimeScale + 100);
        qInstallMessageHandler(previous);
        QTEST(warnings, "warnings");
        QCOMPARE(bluez->log(), QStringList());
        QCOMPARE(eventCodes(), QList<int>({ CB_EV_BLE_DEV_NOT_FIND }));
        QVERIFY(!manager->isConnected());
    }

    // Every notification reaches the library unchanged, whatever its length.
    void notificationsReachLibrary()
    {
        startBluez();
        const auto mouse = bluez->addMouse(bluez->addAdapter());
        QVERIFY(openAndLink());
        const QByteArray heartbeat = hex("0a0599552a55");
        QByteArray microphone(64, '\0');
        microphone[0] = 0x0a;
        microphone[4] = char(0xad);
        bluez->notify(mouse.notify, heartbeat);
        bluez->notify(mouse.notify, microphone);
        bluez->notify(mouse.notify, QByteArray());
        QTRY_COMPARE(reports.size(), 3);
        QCOMPARE(reports, QList<QByteArray>({ heartbeat, microphone, QByteArray() }));
    }

    void watchdog_data()
    {
        QTest::addColumn<bool>("notified");
        QTest::addColumn<bool>("relinked"); // a system connection event rebuilds the link first
        QTest::addColumn<bool>("rebuilt");
        QTest::newRow("silent: rebuilt") << false << false << true;
        QTest::newRow("notified: kept") << true << false << false;
        // A new link has heard nothing: its own watchdog still watches.
        QTest::newRow("notified, then a silent new link: rebuilt") << true << true << true;
    }

    // Without a notification within 3 s of the serial-number query the link
    // is rebuilt, only our objects going: the device stays connected.
    void watchdog()
    {
        QFETCH(bool, notified);
        QFETCH(bool, relinked);
        startBluez();
        const QString adapter = bluez->addAdapter();
        const auto mouse = bluez->addMouse(adapter);
        QVERIFY(openAndLink());
        if (notified)
            bluez->notify(mouse.notify, hex("0a0599552a55"));
        if (relinked) {
            const QString keyboard = bluez->addDevice(
                adapter, QStringLiteral("AA:00:00:00:00:09"), QStringLiteral("Keyboard"), false);
            bluez->setConnected(keyboard, true);
            QTRY_COMPARE(bluez->calls(QStringLiteral("StartNotify")).size(), 2);
        }
        QFETCH(bool, rebuilt);
        const int links = int(bluez->calls(QStringLiteral("StartNotify")).size());
        const int watchdogMs = int(BLEApiManager::kWatchdog.count()) / kTimeScale;
        if (rebuilt) {
            QTRY_VERIFY_WITH_TIMEOUT(bluez->calls(QStringLiteral("StartNotify")).size() > links, 5000);
            QCOMPARE(bluez->calls(QStringLiteral("StopNotify")).size(), links);
        } else {
            QTest::qWait(watchdogMs + 300);
            QCOMPARE(bluez->calls(QStringLiteral("StartNotify")).size(), links);
        }
        QVERIFY(!eventCodes().contains(CB_EV_BLE_DEV_NOT_CONN));
    }

    // The system reports a device connecting while our link is up: the link
    // is rebuilt 50 ms later, without CB_EV_BLE_DEV_NOT_CONN.
    void systemConnectionRebuildsLink()
    {
        startBluez();
        const QString adapter = bluez->addAdapter();
        const auto mouse = bluez->addMouse(adapter);
        QVERIFY(openAndLink());
        bluez->notify(mouse.notify, hex("0a0599552a55"));
        bluez->clearLog();
        events->clear();
        const QString other = bluez->addDevice(
            adapter, QStringLiteral("AA:00:00:00:00:09"), QStringLiteral("Keyboard"), false);
        bluez->setConnected(other, true);
        QTRY_COMPARE(eventCodes(), QList<int>({ CB_EV_BLE_DEV_CONN }));
        QCOMPARE(bluez->calls(QStringLiteral("StopNotify")), QStringList({ "StopNotify " + mouse.notify }));
        QCOMPARE(bluez->calls(QStringLiteral("StartNotify")), QStringList({ "StartNotify " + mouse.notify }));
    }

    void acceptedNames_data()
    {
        QTest::addColumn<QStringList>("names"); // connected devices with 0x180A, in order
        QTest::addColumn<bool>("linkedAtOpen");
        QTest::addColumn<bool>("linkedAfterEvent");
        QTest::newRow("Tobrin: only after a system connection event")
            << QStringList { "Tobrin" } << false << true;
        QTest::newRow("Tobrin not last") << QStringList { "Tobrin", "Keyboard" } << false << false;
        QTest::newRow("pellaro, never Tobrin") << QStringList { "Tobrin", "pellaro" } << true << true;
        QTest::newRow("neither") << QStringList { "Keyboard" } << false << false;
    }

    void acceptedNames()
    {
        QFETCH(QStringList, names);
        QFETCH(bool, linkedAtOpen);
        QFETCH(bool, linkedAfterEvent);
        startBluez();
        const QString adapter = bluez->addAdapter();
        QStringList notifyPaths;
        for (int i = 0; i < names.size(); ++i) {
            const auto device
                = bluez->addMouse(adapter, QStringLiteral("C0:FF:EE:00:00:0%1").arg(i + 1), names[i]);
            notifyPaths.append(device.notify);
        }
        manager->openDev();
        // A link that is due comes when a loaded machine gets to it; one that
        // is not is looked for once the lookup has had its time.
        const auto linkedBy = [this](bool expected, int settleMs) {
            const auto linked = [this] { return eventCodes().contains(CB_EV_BLE_DEV_CONN); };
            if (expected) {
                QTRY_VERIFY_WITH_TIMEOUT(linked(), kDueLinkMs);
            } else {
                QTest::qWait(settleMs);
                QVERIFY(!linked());
            }
        };
        linkedBy(linkedAtOpen, BLEManager::kPowerOnLookupDelay.count() / kTimeScale + 300);
        if (QTest::currentTestFailed())
            return;

        const QString other = bluez->addDevice(
            adapter, QStringLiteral("AA:00:00:00:00:09"), QStringLiteral("Headset"), false, {});
        bluez->setConnected(other, true);
        linkedBy(linkedAfterEvent, 300);
        if (QTest::currentTestFailed())
            return;
        if (linkedAfterEvent) {
            const QString expected = names.contains(QStringLiteral("pellaro"))
                ? notifyPaths[names.indexOf(QStringLiteral("pellaro"))]
                : notifyPaths.last();
            QCOMPARE(bluez->calls(QStringLiteral("StartNotify")).last(), "StartNotify " + expected);
        }
    }

    // The mouse's connection drops: CB_EV_BLE_DEV_NOT_CONN, once; our link waits for the system
    // to connect it again, and then links anew.
    void deviceDisconnects()
    {
        startBluez();
        const auto mouse = bluez->addMouse(bluez->addAdapter());
        QVERIFY(openAndLink());
        events->clear();
        bluez->setConnected(mouse.device, false);
        QTRY_COMPARE(eventCodes(), QList<int>({ CB_EV_BLE_DEV_NOT_CONN }));
        QVERIFY(!manager->isConnected());
        bluez->setConnected(mouse.device, true);
        QTRY_COMPARE(eventCodes(), QList<int>({ CB_EV_BLE_DEV_NOT_CONN, CB_EV_BLE_DEV_CONN }));
        QCOMPARE(bluez->calls(QStringLiteral("StartNotify")).size(), 2);
    }

    // Bluetooth turned on later: the lookup follows 2 s after the power-on.
    void powerOnLooksUp()
    {
        startBluez();
        const QString adapter = bluez->addAdapter(QStringLiteral("hci0"), false);
        bluez->addMouse(adapter);
        manager->openDev();
        QTest::qWait(300);
        QVERIFY(!eventCodes().contains(CB_EV_BLE_DEV_CONN));
        bluez->setPowered(adapter, true);
        QTRY_VERIFY_WITH_TIMEOUT(eventCodes().contains(CB_EV_BLE_DEV_CONN), 5000);
        QCOMPARE(delays.front(), BLEManager::kPowerOnLookupDelay);
    }

    void clearDuringDelayedStep_data()
    {
        QTest::addColumn<int>("ordinal");
        // The scheduled steps in order: power-on lookup, link, discovery,
        // service match, search, notifications enabled, watchdog.
        QTest::newRow("link") << 2;
        QTest::newRow("discovery") << 3;
        QTest::newRow("service match") << 4;
        QTest::newRow("search") << 5;
        QTest::newRow("notifications enabled") << 6;
        QTest::newRow("watchdog") << 7;
    }

    // A step of a cleared link, run after a newer link is up, does nothing:
    // no call reaches the fake, the new link stays, no event follows.
    void clearDuringDelayedStep()
    {
        QFETCH(int, ordinal);
        startBluez();
        bluez->addMouse(bluez->addAdapter());
        holdOrdinal = ordinal;
        // The new link stays silent and has no watchdog of its own: a stale
        // watchdog must not tear it down.
        dropWatchdogs = true;
        manager->openDev();
        QTRY_VERIFY_WITH_TIMEOUT(held != nullptr, 5000);
        QTest::qWait(50);
        manager->closeDev();
        QVERIFY(openAndLink());
        QTest::qWait(100);
        bluez->clearLog();
        events->clear();
        const std::function<void()> stale = std::move(held);
        held = nullptr;
        stale();
        QTest::qWait(300);
        QCOMPARE(bluez->log(), QStringList());
        QCOMPARE(eventCodes(), QList<int>());
        QVERIFY(manager->isConnected());
    }

    // The transport destroyed with steps pending: they never run.
    void destroyedWithStepsPending()
    {
        startBluez();
        bluez->addMouse(bluez->addAdapter());
        QVERIFY(openAndLink());
        manager.reset();
        QTest::qWait(int(BLEApiManager::kWatchdog.count()) / kTimeScale + 100);
    }

    // Failing service operations rebuild the link 20 times in the life of the
    // transport; the 21st failure changes nothing.
    void reconnectionBudget()
    {
        startBluez();
        bluez->addMouse(bluez->addAdapter());
        // The mouse answers, so no watchdog interferes.
        bluez->setAnswer(hex("0a0599552a55"));
        bluez->setWriteError(true);
        manager->openDev();
        QTRY_COMPARE_WITH_TIMEOUT(manager->reconnectBudget(), 0, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(bluez->calls(QStringLiteral("StartNotify")).size(), 21, 5000);
        QTest::qWait(500);
        QCOMPARE(bluez->calls(QStringLiteral("StartNotify")).size(), 21);
        // The last link stays, writing nothing successfully but trying.
        QVERIFY(manager->isConnected());
    }

    // The program makes the transport before its first window: the bus is
    // connected by the first lookup, once, not when the transport is made.
    void busConnectedOnFirstLookup()
    {
        bluez = std::make_unique<FakeBluez>();
        QVERIFY2(bluez->start(true), qPrintable(bluez->error()));
        bluez->addMouse(bluez->addAdapter(QStringLiteral("hci0"), true));
        int connections = 0;
        makeManager(BLEApiManager::BusConnector([this, &connections] {
            ++connections;
            return bluez->connect(QStringLiteral("transport"));
        }));
        QCOMPARE(connections, 0);
        manager->sendSN();
        manager->closeDev();
        QCOMPARE(connections, 0);
        QVERIFY(openAndLink());
        QCOMPARE(connections, 1);
        manager->closeDev();
        QVERIFY(openAndLink());
        QCOMPARE(connections, 1);
    }

    void unavailableOnce_data()
    {
        QTest::addColumn<bool>("bus");
        QTest::newRow("no system bus") << false;
        QTest::newRow("a bus without bluetoothd") << true;
    }

    // No bus or no bluetoothd: reported once, every open still says CB_EV_BLE_DEV_NOT_FIND.
    void unavailableOnce()
    {
        QFETCH(bool, bus);
        if (bus) {
            startBluez(false);
        } else {
            makeManager(QDBusConnection::connectToBus(
                QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("no-bus")));
        }
        manager->openDev();
        QTRY_COMPARE(unavailable->size(), 1);
        manager->openDev();
        manager->closeDev();
        manager->sendSN();
        QTest::qWait(300);
        QCOMPARE(unavailable->size(), 1);
        QCOMPARE(eventCodes(),
            QList<int>({ CB_EV_BLE_DEV_NOT_FIND, CB_EV_BLE_DEV_NOT_FIND, CB_EV_BLE_DEV_NOT_CONN }));
    }
};

QTEST_GUILESS_MAIN(TestBleApiManager)
#include "tst_ble_api_manager.moc"
