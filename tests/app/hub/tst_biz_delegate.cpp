// The hub object: its properties, construction order, the entry of library
// and transport events, and the shutdown order.
#include "audio/recorder.h"
#include "hub_rig.h"

#include <pellaro/biz.h>

#include <QMetaProperty>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <thread>

namespace {

// Builds a HidInterfaceInfo with one usage pair whose page defaults to 0xFF03 (65283 decimal, the
// page in the matching receiverKeys rows) and whose second value is 0.
HidInterfaceInfo receiver(
    const QString &path, std::uint32_t vendor, std::uint32_t product, std::uint32_t page = 0xFF03)
{
    return HidInterfaceInfo { path, vendor, product, { { page, 0 } } };
}

} // namespace

// Each test builds its own HubRig, which supplies fakes and a call log. The process-wide instance
// is touched only in the final test.
class TestBizDelegate : public QObject {
    Q_OBJECT
private slots:
    void initialValues();
    void changeSignalsOnlyOnChange_data();
    void changeSignalsOnlyOnChange();
    void pulsePropertiesAlwaysSignal();
    void int64IsRegistered();
    void constructionRegistersThenHoldsWatcherBack();
    void receiverKeysOpenAndClose_data();
    void receiverKeysOpenAndClose();
    void transportEventsAreRelayed();
    void libraryEventReachesGuiThread();
    void nullTextIsEmpty();
    void freeBizOrder_data();
    void freeBizOrder();
    void eventsAfterFreeBizAreDropped();
    void dispatchOnTheHubThreadMayCallBackAndClose();
    void trayExitOrder();
    void webLinks_data();
    void webLinks();
    // Last: the process-wide hub stays until exit.
    void instanceIsOneHub();
};

void TestBizDelegate::initialValues()
{
    HubRig rig;
    const BizDelegate &hub = *rig.hub;
    QCOMPARE(hub.dpi_level_list(), (QStringList { "1600", "2400", "3200", "4000", "4800" }));
    QCOMPARE(hub.dpi_level_index(), -1);
    QCOMPARE(hub.user_type(), -1);
    QCOMPARE(hub.dev_mic_mode(), -1);
    QCOMPARE(hub.curr_dev_mode(), -1);
    QCOMPARE(hub.battery_level(), 0);
    QCOMPARE(hub.record_states(), int(pellaro::audio::kStatusUnavailable));
    QVERIFY(!hub.notification().isValid());
    QVERIFY(!hub.permission_notification().isValid());
    QVERIFY(!hub.dev_reg_info().isValid());
    QVERIFY(hub.sn().isEmpty());
    QVERIFY(!hub.wavRecording());
    QVERIFY(hub.checkUpdateOnce());
    // No OCR run waits before the first region is handed over.
    QVERIFY(!hub.ocr_busy());
    // Every property is writable from QML and has its change signal (the
    // OCR run's wait, ocr_busy, among them).
    const QMetaObject *meta = hub.metaObject();
    // BizDelegate itself must declare exactly 30 properties, and propertyOffset skips those
    // inherited from QObject. Adding a property means updating this count.
    QCOMPARE(meta->propertyCount() - meta->propertyOffset(), 30);
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        QVERIFY2(p.isWritable() && p.hasNotifySignal(), p.name());
        // The test requires each notify signal to be named after its property plus "Changed".
        QCOMPARE(QString::fromLatin1(p.notifySignal().name()), QString::fromLatin1(p.name()) + "Changed");
    }
}

void TestBizDelegate::changeSignalsOnlyOnChange_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("sn") << "sn" << QVariant("A1B2");
    QTest::newRow("battery_level") << "battery_level" << QVariant(50);
    QTest::newRow("notification map")
        << "notification" << QVariant(QVariantMap { { "event", CB_EV_AUTO_BOOT }, { "t", qint64(1) } });
    QTest::newRow("dpi_level_list") << "dpi_level_list" << QVariant(QStringList { "1" });
    QTest::newRow("record_states") << "record_states" << QVariant(int(pellaro::audio::kStatusLoaded));
}

void TestBizDelegate::changeSignalsOnlyOnChange()
{
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    HubRig rig;
    // The property is looked up by name, so one body serves every row. Writing the same value
    // twice must emit only once, and reading it back must return the written value.
    const QMetaProperty p
        = rig.hub->metaObject()->property(rig.hub->metaObject()->indexOfProperty(qPrintable(name)));
    QSignalSpy spy(rig.hub.get(), p.notifySignal());
    QVERIFY(p.write(rig.hub.get(), value));
    QVERIFY(p.write(rig.hub.get(), value));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(p.read(rig.hub.get()), value);
}

void TestBizDelegate::pulsePropertiesAlwaysSignal()
{
    HubRig rig;
    QSignalSpy spy(rig.hub.get(), &BizDelegate::iat_window_visibleChanged);
    for (int i = 0; i < 3; ++i)
        emit rig.hub->bizData(CB_EV_KEY_AI_LONG_DOWN, 0, 0, "");
    QCOMPARE(spy.count(), 3);
    QSignalSpy main(rig.hub.get(), &BizDelegate::main_activate_windowChanged);
    emit rig.hub->bizData(CB_EV_KEY_AI_DOUBLE_CLICK, 0, 0, "");
    rig.hub->aikeyDownEvent();
    // A double click and aikeyDownEvent each pulse main_activate_window, so two signals are
    // expected.
    QCOMPARE(main.count(), 2);
}

void TestBizDelegate::int64IsRegistered()
{
    HubRig rig;
    QVERIFY(QMetaType::type("int64_t") != QMetaType::UnknownType);
}

void TestBizDelegate::constructionRegistersThenHoldsWatcherBack()
{
    HubRig rig(true);
    // Construction is expected to register the callback first, then schedule timers at 2000 and
    // 4000 ms, without starting the device watcher yet.
    QCOMPARE(rig.log->take(), (QStringList { "service.regCallback", "schedule 2000", "schedule 4000" }));
    QVERIFY(rig.service->registered == &BizDelegate::bizCallBack);
    QCOMPARE(rig.devices->starts, 0);

    // 2 s: the watcher runs, but what it sees is held back until 4 s.
    auto start = std::move(rig.pending.front().second);
    rig.pending.erase(rig.pending.begin());
    start();
    QCOMPARE(rig.devices->starts, 1);
    rig.devices->arrive(receiver("/dev/hidraw3", 0x28E9, 0x1830));
    rig.devices->remove("/dev/hidraw3");
    QCoreApplication::processEvents();
    // An arrival and removal seen before the 4000 ms timer are expected to produce no open or
    // close call.
    QCOMPARE(rig.log->take(), QStringList {});

    rig.runPending();
    rig.devices->arrive(receiver("/dev/hidraw4", 0xABC9, 0xCA89));
    QCoreApplication::processEvents();
    // Once runPending has fired the later timer, a matching arrival opens the device and its
    // removal closes it.
    QCOMPARE(rig.log->take(), QStringList { "hid.openDev" });
    rig.devices->remove("/dev/hidraw4");
    QCoreApplication::processEvents();
    QCOMPARE(rig.log->take(), QStringList { "hid.closeDev" });
}

void TestBizDelegate::receiverKeysOpenAndClose_data()
{
    QTest::addColumn<QString>("dev");
    QTest::addColumn<bool>("matches");
    // Each string is vendor and product in hex, matched without regard to case, then the usage
    // page in decimal. 65283 is 0xFF03 and matches, 65285 is 0xFF05 and does not. A match may sit
    // inside longer text.
    QTest::newRow("first key") << "abc9:ca89:65283" << true;
    QTest::newRow("second key upper case") << "28E9:1830:65283" << true;
    QTest::newRow("inside a longer string") << "usb 28e9:1830:65283 /dev/hidraw2" << true;
    QTest::newRow("companion usage page") << "28e9:1830:65285" << false;
    QTest::newRow("other device") << "046d:c52b:65280" << false;
}

void TestBizDelegate::receiverKeysOpenAndClose()
{
    QFETCH(QString, dev);
    QFETCH(bool, matches);
    HubRig rig;
    // take() empties the log, so only calls made by the add and remove below are compared.
    rig.log->take();
    rig.hub->onDeviceAdded(dev);
    rig.hub->onDeviceRemoved(dev);
    const QStringList expected = matches ? QStringList { "hid.openDev", "hid.closeDev" } : QStringList {};
    QCOMPARE(rig.log->take(), expected);
}

void TestBizDelegate::transportEventsAreRelayed()
{
    HubRig rig;
    QSignalSpy spy(rig.hub.get(), &BizDelegate::bizData);
    // A HID find event is expected to set hid_conn_state to 1, and a BLE connect to set
    // ble_conn_state to 3. Each report is also relayed once through bizData.
    rig.hid->report({ CB_EV_HID_DEV_FIND, 0, 0, {} });
    QCOMPARE(rig.hub->hid_conn_state(), 1);
    rig.ble->report({ CB_EV_BLE_DEV_CONN, 0, 0, {} });
    QCOMPARE(rig.hub->ble_conn_state(), 3);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toInt(), int(CB_EV_BLE_DEV_CONN));
}

void TestBizDelegate::libraryEventReachesGuiThread()
{
    HubRig rig;
    QThread *changedOn = nullptr;
    connect(
        rig.hub.get(), &BizDelegate::battery_levelChanged, this,
        [&] { changedOn = QThread::currentThread(); }, Qt::DirectConnection);
    // The callback comes from a plain std::thread. The hub is expected to queue it to the GUI
    // thread, so nothing changes until events are processed.
    std::thread worker([] {
        char text[] = "usb心跳";
        BizDelegate::bizCallBack(CB_EV_HEARTBEAT, 85, 42, text);
    });
    worker.join();
    QCOMPARE(rig.hub->battery_level(), 0); // queued, not yet run
    QTRY_COMPARE(rig.hub->battery_level(), 85);
    QCOMPARE(changedOn, QThread::currentThread());
    // The same heartbeat is also expected to leave dpi_level_index at 2.
    QCOMPARE(rig.hub->dpi_level_index(), 2);
}

void TestBizDelegate::nullTextIsEmpty()
{
    HubRig rig;
    rig.hub->set_sn("OLD");
    // A null text pointer must be read as an empty QString that replaces "OLD", not skipped.
    BizDelegate::bizCallBack(CB_EV_SN, CB_EV_HID_MODE, 0, nullptr);
    QCOMPARE(rig.hub->sn(), QString());
}

void TestBizDelegate::freeBizOrder_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QStringList>("calls");
    // With both links up and recording, the expected order is: stop the WAV recorder, send the mic
    // state and mode, wait 100, then close HID before BLE. With nothing linked, only the wait and
    // the closes remain.
    QTest::newRow("both linked, recording")
        << true
        << QStringList { "platform.stopWavRecorder", "hid.sendMicRecordState 0", "hid.sendMicVoiceMode 1",
               "ble.sendMicVoiceMode 1", "sleep 100", "hid.closeDev", "ble.closeDev" };
    QTest::newRow("nothing linked") << false << QStringList { "sleep 100", "hid.closeDev", "ble.closeDev" };
}

void TestBizDelegate::freeBizOrder()
{
    QFETCH(bool, connected);
    QFETCH(QStringList, calls);
    HubRig rig(true);
    if (connected) {
        rig.hub->set_hid_conn_state(3);
        rig.hub->set_ble_conn_state(3);
        rig.hub->recordWav("on");
    }
    rig.log->take();
    // QPointer turns null once the watcher object is deleted, which lets the test see whether it
    // still exists.
    QPointer<QDeviceWatcher> watcher = rig.watcher;
    // The watcher goes after the devices have closed.
    QList<bool> watcherWhenClosing;
    // The fake BLE emits this not-connected event while closing. The lambda records whether the
    // watcher was alive at that moment, and exactly one true is expected.
    rig.ble->onClose.append({ CB_EV_BLE_DEV_NOT_CONN, 0, 0, {} });
    connect(rig.ble, &DeviceTransport::updateState, this, [&] { watcherWhenClosing << !watcher.isNull(); });
    rig.hub->freeBiz();
    QCOMPARE(rig.log->take(), calls);
    QVERIFY(!rig.hub->wavRecording());
    QCOMPARE(watcherWhenClosing, QList<bool> { true });
    // Gone at once: after the program's event loop a deferred deletion never runs.
    QVERIFY(!watcher);
    // The watcher's held-back timers may still fire: they find it gone.
    rig.runPending();
}

void TestBizDelegate::eventsAfterFreeBizAreDropped()
{
    HubRig rig;
    // After freeBiz, events from both the device callback and the network callback must be
    // dropped, changing no signal or property.
    rig.hub->freeBiz();
    QVERIFY(rig.hub->isClosing());
    QSignalSpy spy(rig.hub.get(), &BizDelegate::bizData);
    char text[] = "late";
    BizDelegate::bizCallBack(CB_EV_FIRMWARE_VER, 0, 0, text);
    BizDelegate::requestNetCallBack(CB_EV_ERRROR, 0, 0, text);
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 0);
    QCOMPARE(rig.hub->firmware_ver(), QString());
    QCOMPARE(rig.hub->err_info(), QString());
}

void TestBizDelegate::dispatchOnTheHubThreadMayCallBackAndClose()
{
    // A library call made on the GUI thread delivers there at once; the
    // dispatch may then call into the library again and even close the hub's
    // gate (neither may wait on the gate it runs under).
    HubRig rig;
    QStringList seen;
    QObject context;
    connect(rig.hub.get(), &BizDelegate::bizData, &context,
        [&](int event, int64_t, int64_t, const QString &data) {
            if (event != CB_EV_FIRMWARE_VER)
                return;
            seen << data;
            if (seen.size() == 1) {
                char inner[] = "2.0";
                BizDelegate::bizCallBack(CB_EV_FIRMWARE_VER, 0, 0, inner);
                rig.hub->freeBiz();
            }
        });
    char text[] = "1.0";
    BizDelegate::bizCallBack(CB_EV_FIRMWARE_VER, 0, 0, text);
    // The nested callback is delivered synchronously inside the first dispatch, hence "1.0" then
    // "2.0". freeBiz run from inside the handler must return, and the later "3.0" is dropped.
    QCOMPARE(seen, (QStringList { "1.0", "2.0" }));
    QVERIFY(rig.hub->isClosing());
    char late[] = "3.0";
    BizDelegate::bizCallBack(CB_EV_FIRMWARE_VER, 0, 0, late);
    QCOMPARE(seen.size(), 2);
}

void TestBizDelegate::trayExitOrder()
{
    HubRig rig;
    rig.hub->set_hid_conn_state(3);
    rig.hid->onClose.append({ CB_EV_HID_DEV_NOT_CONN, 0, 0, {} });
    rig.log->take();
    // The HID close emits a not-connected event, so by the time freeBiz runs, the hub sees the
    // link down. The service is then freed and the process exits with the given code.
    rig.hub->macosTrayExit(7);
    // The receiver is closed first, so freeBiz finds it gone and sends nothing.
    QCOMPARE(rig.log->take(),
        (QStringList { "hid.closeDev", "ble.closeDev", "sleep 100", "hid.closeDev", "ble.closeDev",
            "service.free", "exit 7" }));
    QCOMPARE(rig.exitCode, 7);
}

void TestBizDelegate::webLinks_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << "https://www.example.com/a?b=c" << true;
    QTest::newRow("http upper case") << "HTTP://example.com" << true;
    // Blanks around the address are expected to be trimmed before the check.
    QTest::newRow("surrounding blanks") << " https://www.example.com/a \n" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("custom handler") << "steam://run/1" << false;
    QTest::newRow("no host") << "https://" << false;
    QTest::newRow("empty") << "" << false;
}

void TestBizDelegate::webLinks()
{
    QFETCH(QString, url);
    QFETCH(bool, opened);
    HubRig rig;
    rig.log->take();
    QCOMPARE(rig.hub->openWebUrl(url), opened);
    // An opened link must leave exactly one logged call, and a refused one none.
    QCOMPARE(rig.log->take().size(), opened ? 1 : 0);
}

void TestBizDelegate::instanceIsOneHub()
{
    // On the real library (not started here, so its calls do nothing) and,
    // with no composition installed, no devices and no desktop.
    BizDelegate *hub = BizDelegate::Instance();
    QVERIFY(hub != nullptr);
    QCOMPARE(BizDelegate::Instance(), hub);
    char text[] = "FW1";
    // text is captured by reference and stays alive because the worker is joined before the
    // function returns.
    std::thread worker([&] { BizDelegate::bizCallBack(CB_EV_FIRMWARE_VER, 0, 0, text); });
    worker.join();
    // QTRY is needed because the worker thread's event reaches the hub only through the event
    // loop.
    QTRY_COMPARE(hub->firmware_ver(), QString("FW1"));
    hub->freeBiz();
    // After freeBiz, the HID state is expected to read 0.
    QCOMPARE(hub->hid_conn_state(), 0);
}

// A QCoreApplication is enough here, since nothing in these tests needs a GUI application.
QTEST_GUILESS_MAIN(TestBizDelegate)
#include "tst_biz_delegate.moc"
