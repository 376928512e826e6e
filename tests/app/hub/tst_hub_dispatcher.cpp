// The event dispatcher, row by row: from a starting state, one event gives
// these properties (every other property unchanged), these commands to the
// transports and the library, and these desktop actions.
#include "hub_rig.h"

#include <pellaro/biz.h>

#include <QMetaProperty>
#include <QSignalSpy>
#include <QtTest>

#include <initializer_list>
#include <limits>

namespace {

// Taken from the rig so that the notices built in dispatch_data carry the same stamp the hub
// writes under the rig's clock; notificationValueTypes checks that the hub's "t" equals it.
constexpr qint64 kNow = HubRig::kNow;

// Starting state: property writes as QML makes them, plus a few settings of
// the rig ("@wav" recording on, "@search", "@aiKey", "@hidOpenEvents") and
// "@events", events (with an empty text) dispatched first.  Keys starting with
// "@" come before the property names, so properties written by the start win.
void applyStart(HubRig &rig, const QVariantMap &start)
{
    // QVariantMap iterates in key order. For example, { "@events": [...], "iat_data": "新的" } first
    // dispatches the events and then writes iat_data, so "新的" survives whatever those events set.
    for (auto it = start.cbegin(); it != start.cend(); ++it) {
        const QString key = it.key();
        // The events go out through bizData, the same signal each row fires. The starting state is
        // therefore reached through the dispatcher itself rather than only through property
        // writes.
        if (key == QLatin1String("@events")) {
            for (const QVariant &event : it.value().toList())
                emit rig.hub->bizData(event.toInt(), 0, 0, QString());
        } else if (key == QLatin1String("@wav")) {
            // Only the key matters: the map's value is not read, so any "@wav" entry turns
            // recording on.
            rig.hub->recordWav(QStringLiteral("on"));
        } else if (key == QLatin1String("@search")) {
            // "engine|home page"
            const QString spec = it.value().toString();
            rig.platform->searchIndex = spec.section(QLatin1Char('|'), 0, 0).toInt();
            rig.platform->searchHomePages
                = { { spec.section(QLatin1Char('|'), 0, 0), spec.section(QLatin1Char('|'), 1) } };
        } else if (key == QLatin1String("@aiKey")) {
            // The forms are "none", "url:…" and "app:…". Any other spec leaves the platform's
            // AI-key setting as the rig made it.
            const QString spec = it.value().toString();
            const QVariantMap target { { "url", spec.section(QLatin1Char(':'), 1) } };
            if (spec == QLatin1String("none"))
                rig.platform->aiKey = { 2, 0, {}, 0, {} };
            else if (spec.startsWith(QLatin1String("url:")))
                rig.platform->aiKey = { 0, 1, target, 0, {} };
            else if (spec.startsWith(QLatin1String("app:")))
                rig.platform->aiKey = { 1, 0, {}, 1, target };
        } else if (key == QLatin1String("@hidOpenEvents")) {
            // These events are queued on the fake receiver's onOpen list. The row "10011
            // receiver's close nests inside" relies on them arriving while the hub's own call to
            // hid.openDev is still running.
            for (const QVariant &event : it.value().toList())
                rig.hid->onOpen.append({ event.toInt(), 0, 0, {} });
        } else {
            // setProperty returns false for a name the hub does not declare. A misspelt key in a
            // row's start therefore fails the row, with the key as the message.
            QVERIFY2(rig.hub->setProperty(key.toUtf8().constData(), it.value()), qPrintable(key));
        }
    }
}

// The loop starts at propertyOffset, so inherited properties such as QObject's objectName are left
// out. Only the properties the hub's own class declares are compared.
QVariantMap snapshot(const QObject &hub)
{
    QVariantMap values;
    const QMetaObject *meta = hub.metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        values.insert(QString::fromLatin1(meta->property(i).name()), meta->property(i).read(&hub));
    return values;
}

// Printing through QDebug shows the variant's type as well as its value. A failure message then
// tells an int apart from a string holding the same digits.
QString shown(const QVariant &value)
{
    QString text;
    QDebug(&text) << value;
    return text;
}

// The map is taken by value and gets "t" = kNow. For example, { event: CB_EV_COIN_NOT_ENOUGH }
// becomes { event, t: kNow }, which is exactly what the hub posts under the rig's clock.
QVariant notice(QVariantMap map)
{
    map.insert(QStringLiteral("t"), kNow);
    return QVariant(map);
}

} // namespace

// dispatch covers single events against a before/after snapshot. The other slots check what one
// snapshot cannot show: repeated writes, signal counts, value types, stamp sequences and nested
// handling.
class TestHubDispatcher : public QObject {
    Q_OBJECT
private slots:
    void dispatch_data();
    void dispatch();
    void sameErrorSignalsTwice();
    void registrationInfoAsksForUpdateCheckOnce();
    void notificationValueTypes();
    void noticeStampsAlwaysDiffer_data();
    void noticeStampsAlwaysDiffer();
    void postedNoticeKeepsItsKeys();
    void silentMicModeWrites();
    void recordingRequestsAlwaysDiffer();
    void bufferSizeWarning();
    void receiverStateZeroHandledBeforeReturn();
};

// expect lists only the properties an event changes, and dispatch holds every other property to
// its starting value. calls is the rig's command log in order, one "target.method args" text per
// command.
void TestHubDispatcher::dispatch_data()
{
    QTest::addColumn<QVariantMap>("start");
    QTest::addColumn<int>("event");
    QTest::addColumn<qint64>("msg1");
    QTest::addColumn<qint64>("msg2");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QVariantMap>("expect");
    QTest::addColumn<QStringList>("calls");

    // big is 2^32 + 42, whose low 32 bits equal the code 42 of the "85/42" row. Its row expects no
    // DPI change and no config write, so the hub must read the whole 64-bit msg2. The volume row
    // with 2^32 + 7 shows the opposite: there only the low 32 bits count.
    const qint64 big = (qint64(1) << 32) + 42;

    // msg1 plays no part here: err_info takes the library's text exactly as given.
    QTest::newRow("9999 error text") << QVariantMap {} << int(CB_EV_ERRROR) << qint64(-3) << qint64(0)
                                     << R"({"errorcode":-1000,"target":"x"})"
                                     << QVariantMap { { "err_info", R"({"errorcode":-1000,"target":"x"})" } }
                                     << QStringList {};
    QTest::newRow("10000 device mode")
        << QVariantMap {} << int(CB_EV_DEV_MODE) << qint64(3) << qint64(0) << "Dev Mode"
        << QVariantMap { { "curr_dev_mode", 3 } } << QStringList {};
    // Finding the receiver also sends it a mic record state of 0, the only command this event
    // gives.
    QTest::newRow("10005 receiver opened")
        << QVariantMap {} << int(CB_EV_HID_DEV_FIND) << qint64(0) << qint64(0) << ""
        << QVariantMap { { "hid_conn_state", 1 } } << QStringList { "hid.sendMicRecordState 0" };
    // The starting values are non-zero so that each of the three resets is visible: connection 0,
    // battery 0, mode -1.
    QTest::newRow("10006 receiver closed")
        << QVariantMap { { "hid_conn_state", 3 }, { "battery_level", 70 }, { "curr_dev_mode", 1 } }
        << int(CB_EV_HID_DEV_NOT_CONN) << qint64(0) << qint64(0) << ""
        << QVariantMap { { "hid_conn_state", 0 }, { "battery_level", 0 }, { "curr_dev_mode", -1 } }
        << QStringList {};
    // A lost receiver while recording yields mic_recording -1, the same stop request as the
    // sound-card click made while recording.
    QTest::newRow("10006 while recording asks to stop")
        << QVariantMap { { "hid_conn_state", 3 }, { "@wav", true } } << int(CB_EV_HID_DEV_NOT_CONN)
        << qint64(0) << qint64(0) << "" << QVariantMap { { "hid_conn_state", 0 }, { "mic_recording", -1 } }
        << QStringList {};
    QTest::newRow("10008 ble lookup")
        << QVariantMap { { "ble_conn_state", 3 } } << int(CB_EV_BLE_DEV_NOT_FIND) << qint64(0) << qint64(0)
        << "" << QVariantMap { { "ble_conn_state", 0 } } << QStringList {};
    QTest::newRow("10009 ble found") << QVariantMap {} << int(CB_EV_BLE_DEV_FIND) << qint64(0) << qint64(0)
                                     << "" << QVariantMap { { "ble_conn_state", 1 } } << QStringList {};
    QTest::newRow("10010 ble closed")
        << QVariantMap { { "ble_conn_state", 3 }, { "battery_level", 50 } } << int(CB_EV_BLE_DEV_NOT_CONN)
        << qint64(0) << qint64(0) << "" << QVariantMap { { "ble_conn_state", 2 }, { "battery_level", 0 } }
        << QStringList {};
    // Bluetooth readiness sets link state 3 and mode 2, then opens the receiver as well.
    QTest::newRow("10011 ble ready opens the receiver")
        << QVariantMap {} << int(CB_EV_BLE_DEV_CONN) << qint64(0) << qint64(0) << ""
        << QVariantMap { { "ble_conn_state", 3 }, { "curr_dev_mode", 2 } } << QStringList { "hid.openDev" };
    // Here the receiver reports closing during that openDev. The expected mode of -1 shows that
    // the nested close's reset lands after the Bluetooth handler's own write of 2.
    QTest::newRow("10011 receiver's close nests inside")
        << QVariantMap { { "hid_conn_state", 3 },
               { "@hidOpenEvents", QVariantList { CB_EV_HID_DEV_NOT_CONN } } }
        << int(CB_EV_BLE_DEV_CONN) << qint64(0) << qint64(0) << ""
        << QVariantMap { { "ble_conn_state", 3 }, { "curr_dev_mode", -1 }, { "hid_conn_state", 0 } }
        << QStringList { "hid.openDev" };
    // msg1 becomes the battery level and code 42 becomes DPI index 2. The config is written as
    // level 3, the index plus one, and the text is not used.
    QTest::newRow("10012 heartbeat 85/42")
        << QVariantMap {} << int(CB_EV_HEARTBEAT) << qint64(85) << qint64(42) << "usb心跳"
        << QVariantMap { { "battery_level", 85 }, { "dpi_level_index", 2 } }
        << QStringList { "service.setConfig mouseDpiLevel 3 0" };
    // The start index of 4 makes the move to 0 visible. Code 21 gives index 0, so the config is
    // written as level 1.
    QTest::newRow("10012 heartbeat first and last codes")
        << QVariantMap { { "dpi_level_index", 4 } } << int(CB_EV_HEARTBEAT) << qint64(10) << qint64(21) << ""
        << QVariantMap { { "battery_level", 10 }, { "dpi_level_index", 0 } }
        << QStringList { "service.setConfig mouseDpiLevel 1 0" };
    // A code of 0 changes only the battery: no DPI index and no config write.
    QTest::newRow("10012 heartbeat code 0")
        << QVariantMap { { "dpi_level_index", 1 } } << int(CB_EV_HEARTBEAT) << qint64(60) << qint64(0) << ""
        << QVariantMap { { "battery_level", 60 } } << QStringList {};
    QTest::newRow("10012 heartbeat code beyond 32 bits")
        << QVariantMap {} << int(CB_EV_HEARTBEAT) << qint64(60) << big << ""
        << QVariantMap { { "battery_level", 60 } } << QStringList {};
    // msg1 names the transport the serial came over, and msg2 = 1 marks a new serial. A new serial
    // with no mic mode sets mode 1 and sends it over that same transport.
    QTest::newRow("10013 new serial via receiver")
        << QVariantMap {} << int(CB_EV_SN) << qint64(CB_EV_HID_MODE) << qint64(1) << "A1B2"
        << QVariantMap { { "sn", "A1B2" }, { "hid_conn_state", 3 }, { "dev_mic_mode", 1 } }
        << QStringList { "hid.sendMicVoiceMode 1" };
    QTest::newRow("10013 known serial via receiver")
        << QVariantMap {} << int(CB_EV_SN) << qint64(CB_EV_HID_MODE) << qint64(0) << "A1B2"
        << QVariantMap { { "sn", "A1B2" }, { "hid_conn_state", 3 } } << QStringList {};
    // An existing mic mode of 2 is kept, and nothing is sent even though the serial is new.
    QTest::newRow("10013 new serial in sound-card mode")
        << QVariantMap { { "dev_mic_mode", 2 } } << int(CB_EV_SN) << qint64(CB_EV_HID_MODE) << qint64(1)
        << "A1B2" << QVariantMap { { "sn", "A1B2" }, { "hid_conn_state", 3 } } << QStringList {};
    QTest::newRow("10013 serial over ble")
        << QVariantMap {} << int(CB_EV_SN) << qint64(CB_EV_BLE_MODE) << qint64(1) << "C3"
        << QVariantMap { { "sn", "C3" }, { "ble_conn_state", 3 } }
        << QStringList { "ble.sendMicVoiceMode 1" };
    // An empty serial only clears sn. The connection state and mic mode stay untouched even with
    // msg2 = 1.
    QTest::newRow("10013 empty serial")
        << QVariantMap { { "sn", "OLD" } } << int(CB_EV_SN) << qint64(CB_EV_HID_MODE) << qint64(1) << ""
        << QVariantMap { { "sn", "" } } << QStringList {};
    QTest::newRow("10014 firmware") << QVariantMap {} << int(CB_EV_FIRMWARE_VER) << qint64(0) << qint64(0)
                                    << "V1.2.3" << QVariantMap { { "firmware_ver", "V1.2.3" } }
                                    << QStringList {};
    // Without a serial, the wake-up schedules a 500 ms step and then opens both transports,
    // receiver first. With a serial already known, the next row shows nothing happens.
    QTest::newRow("10015 wake-up without serial")
        << QVariantMap {} << int(CB_EV_HID_WAKEUP) << qint64(5) << qint64(6) << "usb唤醒" << QVariantMap {}
        << QStringList { "schedule 500", "hid.openDev", "ble.openDev" };
    QTest::newRow("10015 wake-up with serial")
        << QVariantMap { { "sn", "A1" } } << int(CB_EV_HID_WAKEUP) << qint64(5) << qint64(6) << ""
        << QVariantMap {} << QStringList {};
    // With no mic mode set, a click brings the main window forward, whatever AI-key setting the
    // platform has.
    QTest::newRow("10016 click, no mic mode: AI-key action")
        << QVariantMap {} << int(CB_EV_KEY_AI_DOWN) << qint64(0) << qint64(0) << ""
        << QVariantMap { { "main_activate_window", true } } << QStringList {};
    QTest::newRow("10016 click, normal mic mode, web page set")
        << QVariantMap { { "dev_mic_mode", 1 }, { "@aiKey", "url:https://ai.example.com/chat" } }
        << int(CB_EV_KEY_AI_DOWN) << qint64(0) << qint64(0) << "" << QVariantMap {}
        << QStringList { "platform.openUrl https://ai.example.com/chat" };
    // Only web addresses are opened from the AI-key setting, so a file URL gives no command at
    // all.
    QTest::newRow("10016 click, AI key set to a non-web address")
        << QVariantMap { { "@aiKey", "url:file:///etc/passwd" } } << int(CB_EV_KEY_AI_DOWN) << qint64(0)
        << qint64(0) << "" << QVariantMap {} << QStringList {};
    QTest::newRow("10016 click, application set")
        << QVariantMap { { "@aiKey", "app:/usr/share/applications/x.desktop" } } << int(CB_EV_KEY_AI_DOWN)
        << qint64(0) << qint64(0) << "" << QVariantMap {}
        << QStringList { "platform.startApplication /usr/share/applications/x.desktop" };
    // In sound-card mode a click asks to record, or to stop if recording is on, instead of running
    // the AI-key action.
    QTest::newRow("10016 click, sound-card mode starts recording")
        << QVariantMap { { "dev_mic_mode", 3 } } << int(CB_EV_KEY_AI_DOWN) << qint64(0) << qint64(0) << ""
        << QVariantMap { { "mic_recording", 1 } } << QStringList {};
    QTest::newRow("10016 click, sound-card mode while recording stops")
        << QVariantMap { { "dev_mic_mode", 2 }, { "@wav", true } } << int(CB_EV_KEY_AI_DOWN) << qint64(0)
        << qint64(0) << "" << QVariantMap { { "mic_recording", -1 } } << QStringList {};
    QTest::newRow("10017 double click")
        << QVariantMap { { "main_activate_window", true } } << int(CB_EV_KEY_AI_DOUBLE_CLICK) << qint64(0)
        << qint64(0) << "" << QVariantMap { { "main_activate_window", false } } << QStringList {};
    // Starting dictation clears the old text, resets the dictation state to 0 and shows the
    // dictation window.
    QTest::newRow("10018 dictation starts")
        << QVariantMap { { "iat_data", "old" }, { "xunfei_iat_state", 2 } } << int(CB_EV_KEY_AI_LONG_DOWN)
        << qint64(0) << qint64(0) << ""
        << QVariantMap { { "iat_data", "" }, { "xunfei_iat_state", 0 }, { "iat_window_visible", true } }
        << QStringList {};
    QTest::newRow("10019 key released")
        << QVariantMap {} << int(CB_EV_KEY_AI_LONG_UP) << qint64(0) << qint64(0) << ""
        << QVariantMap { { "xunfei_iat_state", 4 } } << QStringList {};
    QTest::newRow("10020 volume") << QVariantMap {} << int(CB_EV_PCM_VOLUME) << qint64(-35) << qint64(0) << ""
                                  << QVariantMap { { "mic_volume", -35 } } << QStringList {};
    // 2^32 + 7 gives a volume of 7: only the low 32 bits of msg1 are kept here.
    QTest::newRow("10020 volume low 32 bits")
        << QVariantMap {} << int(CB_EV_PCM_VOLUME) << (qint64(1) << 32) + 7 << qint64(0) << ""
        << QVariantMap { { "mic_volume", 7 } } << QStringList {};
    // A link state of 1 opens the receiver and a state of 0 resets like a lost receiver. The
    // "other state" row shows any other value leaves everything as it was.
    QTest::newRow("10021 mouse linked")
        << QVariantMap {} << int(CB_EV_DANGGOU_CONN_STATE) << qint64(1) << qint64(0) << "A1" << QVariantMap {}
        << QStringList { "hid.openDev" };
    QTest::newRow("10021 mouse not linked")
        << QVariantMap { { "hid_conn_state", 3 }, { "battery_level", 80 }, { "curr_dev_mode", 1 } }
        << int(CB_EV_DANGGOU_CONN_STATE) << qint64(0) << qint64(0) << ""
        << QVariantMap { { "hid_conn_state", 0 }, { "battery_level", 0 }, { "curr_dev_mode", -1 } }
        << QStringList {};
    QTest::newRow("10021 other state")
        << QVariantMap { { "hid_conn_state", 3 } } << int(CB_EV_DANGGOU_CONN_STATE) << qint64(2) << qint64(0)
        << "" << QVariantMap {} << QStringList {};
    // When opening finishes in sound-card mode, the mode is resent and a pending recording value
    // is cleared to 0. With no mic mode, nothing changes.
    QTest::newRow("10022 open finished, sound-card mode")
        << QVariantMap { { "dev_mic_mode", 2 }, { "mic_recording", 5 } } << int(CB_EV_HID_DEV_CONN_FINISH)
        << qint64(0) << qint64(0) << "" << QVariantMap { { "mic_recording", 0 } }
        << QStringList { "hid.sendMicVoiceMode 2" };
    QTest::newRow("10022 open finished, no mic mode")
        << QVariantMap { { "mic_recording", 5 } } << int(CB_EV_HID_DEV_CONN_FINISH) << qint64(0) << qint64(0)
        << "" << QVariantMap {} << QStringList {};
    QTest::newRow("10023 partial text")
        << QVariantMap {} << int(CB_EV_XUNFEI_IAT_DATA_CONTINUE) << qint64(0) << qint64(0) << "你好"
        << QVariantMap { { "iat_data", "你好" } } << QStringList {};
    QTest::newRow("10024 final text")
        << QVariantMap {} << int(CB_EV_XUNFEI_IAT_DATA_FINISH) << qint64(0) << qint64(0) << "你好。"
        << QVariantMap { { "iat_data", "你好。" }, { "xunfei_iat_state", 2 } } << QStringList {};
    QTest::newRow("10030 translated text")
        << QVariantMap {} << int(CB_EV_XUNFEI_IAT_OTS_FINISH) << qint64(0) << qint64(0) << "Hello."
        << QVariantMap { { "iat_data", "Hello." }, { "xunfei_iat_state", 2 } } << QStringList {};
    // A final text while the AI key is held again belongs to the previous
    // dictation: pasted, and the running dictation's window is left alone.
    const QVariantList pressedAgain { CB_EV_KEY_AI_LONG_DOWN, CB_EV_KEY_AI_LONG_UP, CB_EV_KEY_AI_LONG_DOWN };
    // pressedAgain leaves a second dictation running. The empty expectation means iat_data stays
    // "新的" and the state stays 1 while the late text is pasted.
    QTest::newRow("10024 late final while the key is held again")
        << QVariantMap { { "@events", pressedAgain }, { "iat_data", "新的" }, { "xunfei_iat_state", 1 } }
        << int(CB_EV_XUNFEI_IAT_DATA_FINISH) << qint64(0) << qint64(0) << "你好。" << QVariantMap {}
        << QStringList { "platform.putClipboard 你好。", "platform.pasteText" };
    QTest::newRow("10030 late translation while the key is held again")
        << QVariantMap { { "@events", pressedAgain }, { "iat_data", "新的" } }
        << int(CB_EV_XUNFEI_IAT_OTS_FINISH) << qint64(0) << qint64(0) << "Hello." << QVariantMap {}
        << QStringList { "platform.putClipboard Hello.", "platform.pasteText" };
    // An empty late text is dropped: nothing is pasted and nothing else changes.
    QTest::newRow("10024 late empty final while the key is held")
        << QVariantMap { { "@events", QVariantList { CB_EV_KEY_AI_LONG_DOWN } } }
        << int(CB_EV_XUNFEI_IAT_DATA_FINISH) << qint64(0) << qint64(0) << "" << QVariantMap {}
        << QStringList {};
    QTest::newRow("10030 late empty translation while the key is held")
        << QVariantMap { { "@events", QVariantList { CB_EV_KEY_AI_LONG_DOWN } } }
        << int(CB_EV_XUNFEI_IAT_OTS_FINISH) << qint64(0) << qint64(0) << "" << QVariantMap {}
        << QStringList {};
    // After two complete press-and-release cycles no dictation is held, so the final text is shown
    // as the current one.
    QTest::newRow("10024 final after the release")
        << QVariantMap { { "@events",
               QVariantList { CB_EV_KEY_AI_LONG_DOWN, CB_EV_KEY_AI_LONG_UP, CB_EV_KEY_AI_LONG_DOWN,
                   CB_EV_KEY_AI_LONG_UP } } }
        << int(CB_EV_XUNFEI_IAT_DATA_FINISH) << qint64(0) << qint64(0) << "你好。"
        << QVariantMap { { "iat_data", "你好。" }, { "xunfei_iat_state", 2 } } << QStringList {};
    // Losing the receiver, like losing Bluetooth in the next row, ends the held press. The final
    // text is then shown rather than pasted.
    QTest::newRow("10024 final after the receiver was lost with the key held")
        << QVariantMap { { "@events", QVariantList { CB_EV_KEY_AI_LONG_DOWN, CB_EV_HID_DEV_NOT_CONN } } }
        << int(CB_EV_XUNFEI_IAT_DATA_FINISH) << qint64(0) << qint64(0) << "你好。"
        << QVariantMap { { "iat_data", "你好。" }, { "xunfei_iat_state", 2 } } << QStringList {};
    QTest::newRow("10024 final after Bluetooth was lost with the key held")
        << QVariantMap { { "@events", QVariantList { CB_EV_KEY_AI_LONG_DOWN, CB_EV_BLE_DEV_NOT_CONN } } }
        << int(CB_EV_XUNFEI_IAT_DATA_FINISH) << qint64(0) << qint64(0) << "你好。"
        << QVariantMap { { "iat_data", "你好。" }, { "xunfei_iat_state", 2 } } << QStringList {};
    // Unlike the held-key case, an empty translation after release still clears the partial text.
    QTest::newRow("10030 empty translation after the release")
        << QVariantMap { { "@events", QVariantList { CB_EV_KEY_AI_LONG_DOWN, CB_EV_KEY_AI_LONG_UP } },
               { "iat_data", "部分" } }
        << int(CB_EV_XUNFEI_IAT_OTS_FINISH) << qint64(0) << qint64(0) << ""
        << QVariantMap { { "iat_data", "" }, { "xunfei_iat_state", 2 } } << QStringList {};
    QTest::newRow("10028 connected") << QVariantMap {} << int(CB_EV_XUNFEI_IAT_CONN_OK) << qint64(0)
                                     << qint64(0) << "" << QVariantMap { { "xunfei_iat_state", 1 } }
                                     << QStringList {};
    // The URL is the home page plus "/search?q=" and the text percent-encoded as UTF-8. In all
    // four search rows the dictation state goes to 3, whether or not a page opens.
    QTest::newRow("10032 voice search")
        << QVariantMap { { "@search", "1|https://www.example.com" } } << int(CB_EV_VOICE_SEARCH) << qint64(0)
        << qint64(0) << "天气" << QVariantMap { { "xunfei_iat_state", 3 } }
        << QStringList { "platform.openUrl https://www.example.com/search?q=%E5%A4%A9%E6%B0%94" };
    QTest::newRow("10032 voice search, no engine")
        << QVariantMap {} << int(CB_EV_VOICE_SEARCH) << qint64(0) << qint64(0) << "天气"
        << QVariantMap { { "xunfei_iat_state", 3 } } << QStringList {};
    QTest::newRow("10032 voice search, empty text")
        << QVariantMap { { "@search", "1|https://www.example.com" } } << int(CB_EV_VOICE_SEARCH) << qint64(0)
        << qint64(0) << "" << QVariantMap { { "xunfei_iat_state", 3 } } << QStringList {};
    // A home page outside the web schemes opens nothing, just as a missing engine or an empty text
    // opens nothing.
    QTest::newRow("10032 voice search, engine not on the web")
        << QVariantMap { { "@search", "1|smb://host" } } << int(CB_EV_VOICE_SEARCH) << qint64(0) << qint64(0)
        << "x" << QVariantMap { { "xunfei_iat_state", 3 } } << QStringList {};
    QTest::newRow("10033 ocr text") << QVariantMap {} << int(CB_EV_XUNFEI_OCR_FINISH) << qint64(1)
                                    << qint64(0) << "文字" << QVariantMap { { "ocr_data", "文字" } }
                                    << QStringList {};
    QTest::newRow("10034 ocr translation")
        << QVariantMap {} << int(CB_EV_XUNFEI_OCR_OTS_FINISH) << qint64(0) << qint64(0) << "text"
        << QVariantMap { { "ocr_trans_data", "text" } } << QStringList {};
    // The first registration notice asks for an update check.
    // registrationInfoAsksForUpdateCheckOnce shows the next one does not.
    QTest::newRow("10037 registration info")
        << QVariantMap {} << int(CB_EV_REG_INFO_POST) << qint64(0) << qint64(0) << R"({"token":"t"})"
        << QVariantMap { { "notification",
               notice({ { "event", CB_EV_REG_INFO_POST }, { "data", R"({"token":"t"})" },
                   { "checkUpdate", true } }) } }
        << QStringList {};
    // The coin counts come from msg1 and msg2, kept as 64-bit values; the text goes into "data".
    QTest::newRow("10040 coins") << QVariantMap {} << int(CB_EV_SUBMIT_USER_CONSUMED_AI_POST) << qint64(12)
                                 << qint64(34) << "{}"
                                 << QVariantMap { { "notification",
                                        notice({ { "event", CB_EV_SUBMIT_USER_CONSUMED_AI_POST },
                                            { "data", "{}" }, { "gold", qint64(12) },
                                            { "silver", qint64(34) } }) } }
                                 << QStringList {};
    QTest::newRow("10065 no coins") << QVariantMap {} << int(CB_EV_COIN_NOT_ENOUGH) << qint64(0) << qint64(0)
                                    << ""
                                    << QVariantMap { { "notification",
                                           notice({ { "event", CB_EV_COIN_NOT_ENOUGH } }) } }
                                    << QStringList {};
    // A DPI set remotely moves the index directly. Unlike a heartbeat, it writes no config and
    // leaves the battery alone.
    QTest::newRow("10066 remote dpi 4")
        << QVariantMap { { "battery_level", 77 } } << int(CB_EV_SET_MOUSE_DPI) << qint64(4) << qint64(0) << ""
        << QVariantMap { { "dpi_level_index", 4 } } << QStringList {};
    // The start sets a connection, a serial and a battery so that any reset would show. Each
    // listed event, including the unknown 12345, must change nothing and give no command.
    for (int ignored : std::initializer_list<int> { CB_EV_HID_MODE, CB_EV_BLE_MODE, CB_EV_USB_MODE,
             CB_EV_HID_DEV_NOT_FIND, CB_EV_HID_DEV_CONN, CB_EV_XUNFEI_IAT_CONN_ERR, CB_EV_XUNFEI_IAT_CONN_ING,
             CB_EV_XUNFEI_IAT_BUFF_SIZE, CB_EV_XUNFEI_IAT_SEND_ERROR, CB_EV_XUNFEI_HUACI_OTS_FINISH,
             CB_EV_NET_POST, CB_EV_GET_USER_INFO_POST, CB_EV_DOWNLOAD_UPDATE_ING, CB_EV_DOWNLOAD_UPDATE_GET,
             CB_EV_NET_CHECK, CB_EV_AUTO_BOOT, CB_EV_REFRESH_USERBLOCKS, 12345 }) {
        QTest::addRow("%d ignored", ignored)
            << QVariantMap { { "hid_conn_state", 3 }, { "sn", "A1" }, { "battery_level", 50 } } << ignored
            << qint64(1) << qint64(1) << "x" << QVariantMap {} << QStringList {};
    }
}

// Each row starts a fresh rig, so no state carries over between rows.
void TestHubDispatcher::dispatch()
{
    QFETCH(QVariantMap, start);
    QFETCH(int, event);
    QFETCH(qint64, msg1);
    QFETCH(qint64, msg2);
    QFETCH(QString, data);
    QFETCH(QVariantMap, expect);
    QFETCH(QStringList, calls);

    // The buffer-size event is one of the ignored rows, and it logs a warning that would otherwise
    // fail the test.
    if (event == CB_EV_XUNFEI_IAT_BUFF_SIZE)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("CB_EV_XUNFEI_IAT_BUFF_SIZE"));

    HubRig rig;
    applyStart(rig, start);
    // Tasks queued by the start run here. Their commands and changes then belong to the starting
    // state, not to the event.
    rig.runPending();
    // The start's commands are discarded, so the final comparison sees only the event's own.
    rig.log->take();
    const QVariantMap before = snapshot(*rig.hub);

    // Emitting bizData directly stands in for a library callback that has already reached the GUI
    // thread.
    emit rig.hub->bizData(event, msg1, msg2, data);
    rig.runPending();

    const QVariantMap after = snapshot(*rig.hub);
    // Each expected name must be a real property, since the next loop only visits properties the
    // hub has. A misspelt expectation would otherwise pass unnoticed.
    for (auto it = expect.cbegin(); it != expect.cend(); ++it)
        QVERIFY2(after.contains(it.key()), qPrintable(it.key()));
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        // A listed property must match its expected value; any other must keep its starting value.
        // Any change the row does not name therefore fails.
        const QVariant wanted = expect.value(it.key(), before.value(it.key()));
        QVERIFY2(it.value() == wanted,
            qPrintable(
                QStringLiteral("%1: %2, expected %3").arg(it.key(), shown(it.value()), shown(wanted))));
    }
    // Commands are compared as a whole list, so their order and count matter too.
    QCOMPARE(rig.log->take(), calls);
}

// The second, identical error goes through an empty value first. QML then sees a change for each
// error, even a repeated one.
void TestHubDispatcher::sameErrorSignalsTwice()
{
    HubRig rig;
    QSignalSpy spy(rig.hub.get(), &BizDelegate::err_infoChanged);
    QStringList seen;
    connect(rig.hub.get(), &BizDelegate::err_infoChanged, this, [&] { seen << rig.hub->err_info(); });
    const QString envelope = R"({"errorcode":-1002,"target":"login"})";
    emit rig.hub->bizData(CB_EV_ERRROR, 0, 0, envelope);
    emit rig.hub->bizData(CB_EV_ERRROR, 0, 0, envelope);
    // From the initial empty text only the second write changes anything.
    QCOMPARE(spy.count(), 3);
    QCOMPARE(seen, (QStringList { envelope, "", envelope }));
}

// checkUpdateOnce is true until the first registration notice consumes it. The second notice
// carries checkUpdate false.
void TestHubDispatcher::registrationInfoAsksForUpdateCheckOnce()
{
    HubRig rig;
    QSignalSpy spy(rig.hub.get(), &BizDelegate::notificationChanged);
    QVERIFY(rig.hub->checkUpdateOnce());
    QList<bool> checks;
    connect(rig.hub.get(), &BizDelegate::notificationChanged, this,
        [&] { checks << rig.hub->notification().toMap().value("checkUpdate").toBool(); });
    emit rig.hub->bizData(CB_EV_REG_INFO_POST, 0, 0, "{}");
    emit rig.hub->bizData(CB_EV_REG_INFO_POST, 0, 0, "{}");
    QCOMPARE(checks, (QList<bool> { true, false }));
    QVERIFY(!rig.hub->checkUpdateOnce());
}

// The types matter to QML: the event as int, coins as 64-bit even at 2^40, the stamp as 64-bit and
// checkUpdate as bool.
void TestHubDispatcher::notificationValueTypes()
{
    HubRig rig;
    emit rig.hub->bizData(CB_EV_SUBMIT_USER_CONSUMED_AI_POST, qint64(1) << 40, 3, "{}");
    const QVariantMap map = rig.hub->notification().toMap();
    QCOMPARE(map.value("event").userType(), int(QMetaType::Int));
    QCOMPARE(map.value("data").userType(), int(QMetaType::QString));
    QCOMPARE(map.value("gold").userType(), int(QMetaType::LongLong));
    QCOMPARE(map.value("gold").toLongLong(), qint64(1) << 40);
    QCOMPARE(map.value("silver").userType(), int(QMetaType::LongLong));
    QCOMPARE(map.value("t").userType(), int(QMetaType::LongLong));
    QCOMPARE(map.value("t").toLongLong(), kNow);
    emit rig.hub->bizData(CB_EV_REG_INFO_POST, 0, 0, "{}");
    QCOMPARE(rig.hub->notification().toMap().value("checkUpdate").userType(), int(QMetaType::Bool));
}

// Every notice differs from the one before by its stamp, so that a repeated
// notice reaches the main screen: the clock's time, or one past the previous
// stamp while the clock stands still or goes back.
void TestHubDispatcher::noticeStampsAlwaysDiffer_data()
{
    // Each row lists the clock's three readings and the stamps the three notices must get.
    QTest::addColumn<QList<qint64>>("clock");
    QTest::addColumn<QList<qint64>>("stamps");
    QTest::newRow("clock moves on") << QList<qint64> { 100, 200, 201 } << QList<qint64> { 100, 200, 201 };
    QTest::newRow("clock stands still") << QList<qint64> { 100, 100, 100 } << QList<qint64> { 100, 101, 102 };
    // Reading 50 is behind the last stamp of 100, so the stamp becomes 101. Reading 150 is ahead
    // again and is used as is.
    QTest::newRow("clock goes back") << QList<qint64> { 100, 50, 150 } << QList<qint64> { 100, 101, 150 };
    QTest::newRow("clock catches up") << QList<qint64> { 100, 100, 101 } << QList<qint64> { 100, 101, 102 };
}

void TestHubDispatcher::noticeStampsAlwaysDiffer()
{
    QFETCH(QList<qint64>, clock);
    QFETCH(QList<qint64>, stamps);
    int reading = 0;
    HubDependencies given;
    // The hub reads the clock once per notice, so the three notices consume the three readings in
    // order.
    given.now = [&] { return clock.at(reading++); };
    HubRig rig(std::move(given));
    QList<qint64> seen;
    connect(rig.hub.get(), &BizDelegate::notificationChanged, this,
        [&] { seen << rig.hub->notification().toMap().value("t").toLongLong(); });
    // The same notice each time, from the dispatcher and from a page.
    emit rig.hub->bizData(CB_EV_COIN_NOT_ENOUGH, 0, 0, "");
    // A page's notice shares the stamp sequence with the dispatcher's, so the stamp must still
    // step past the previous one.
    rig.hub->postNotice(CB_EV_COIN_NOT_ENOUGH);
    emit rig.hub->bizData(CB_EV_COIN_NOT_ENOUGH, 0, 0, "");
    QCOMPARE(seen, stamps);
}

// A page's keys go into the map as they are; "event" and the stamp are the
// hub's.
void TestHubDispatcher::postedNoticeKeepsItsKeys()
{
    HubRig rig;
    const QVariantMap attach { { "taskID", 7 } };
    // The page's "event" of 1 and "t" of 2 are overwritten by the hub. The listed keys come out
    // sorted because the map is a QVariantMap.
    rig.hub->postNotice(CB_EV_GET_TASKINFO_POST,
        { { "data", QVariantMap { { "message", "m" } } }, { "attach", attach }, { "event", 1 }, { "t", 2 } });
    const QVariantMap map = rig.hub->notification().toMap();
    QCOMPARE(map.keys(), (QStringList { "attach", "data", "event", "t" }));
    QCOMPARE(map.value("event"), QVariant(int(CB_EV_GET_TASKINFO_POST)));
    QCOMPARE(map.value("t"), QVariant(kNow));
    QCOMPARE(map.value("attach"), QVariant(attach));
    QCOMPARE(map.value("data").toMap().value("message").toString(), QString("m"));
}

// The mic mode written for a new serial does not emit dev_mic_modeChanged, although the value
// becomes 1.
void TestHubDispatcher::silentMicModeWrites()
{
    HubRig rig;
    QSignalSpy spy(rig.hub.get(), &BizDelegate::dev_mic_modeChanged);
    emit rig.hub->bizData(CB_EV_SN, CB_EV_HID_MODE, 1, "A1B2");
    QCOMPARE(rig.hub->dev_mic_mode(), 1);
    QCOMPARE(spy.count(), 0);
}

// Each recording request differs from the previous one. Starts count up 1, 2, and once recording
// is on, the stop continues the count negatively as -3.
void TestHubDispatcher::recordingRequestsAlwaysDiffer()
{
    HubRig rig;
    rig.hub->set_dev_mic_mode(3);
    QList<int> requests;
    connect(rig.hub.get(), &BizDelegate::mic_recordingChanged, this,
        [&] { requests << rig.hub->mic_recording(); });
    emit rig.hub->bizData(CB_EV_KEY_AI_DOWN, 0, 0, "");
    emit rig.hub->bizData(CB_EV_KEY_AI_DOWN, 0, 0, "");
    rig.hub->recordWav("on");
    emit rig.hub->bizData(CB_EV_KEY_AI_DOWN, 0, 0, "");
    QCOMPARE(requests, (QList<int> { 1, 2, -3 }));
}

// The warning text must match exactly and includes msg1, here 17.
void TestHubDispatcher::bufferSizeWarning()
{
    HubRig rig;
    QTest::ignoreMessage(QtWarningMsg, "CB_EV_XUNFEI_IAT_BUFF_SIZE 17");
    emit rig.hub->bizData(CB_EV_XUNFEI_IAT_BUFF_SIZE, 17, 0, "");
}

// handleBizData is called directly, so the spy sees only what the hub emits itself. Link state 0
// emits one CB_EV_HID_DEV_NOT_CONN, and the receiver state is already 0 when the call returns.
void TestHubDispatcher::receiverStateZeroHandledBeforeReturn()
{
    HubRig rig;
    rig.hub->set_hid_conn_state(3);
    QSignalSpy spy(rig.hub.get(), &BizDelegate::bizData);
    rig.hub->handleBizData(CB_EV_DANGGOU_CONN_STATE, 0, 0, "");
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), int(CB_EV_HID_DEV_NOT_CONN));
    QCOMPARE(rig.hub->hid_conn_state(), 0);
}

// The tests need only an event loop, not a window system, so the runner is built without a GUI
// application.
QTEST_GUILESS_MAIN(TestHubDispatcher)
#include "tst_hub_dispatcher.moc"
