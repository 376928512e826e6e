// The hub's actions on fakes of the library, the transports and the desktop:
// what each action sends where, and what it leaves in the hub's state.
#include "fake_shortcut_grabber.h"
#include "hub_rig.h"

#include <pellaro/biz.h>

#include <QPainter>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

#include <X11/X.h>
#include <X11/keysym.h>

using pellaro::platform::X11Shortcut;

namespace {

// Drives a hub built by HubRig, whose fakes log each call as a line of text, and checks that log
// and the hub's properties after each action. Each case calls rig.log->take() first to drop what
// building the rig logged, then compares the next take() with the expected calls. Library events
// are fed in by emitting the hub's bizData signal directly, and OCR work is logged as scheduled
// and only sent when runPending is called. kCtrlShiftX is the grab the fake platform's initial OCR
// hotkey produces; testImage draws a small picture with an opaque and a half-transparent area, so
// image round trips are checked with partial alpha too.
const X11Shortcut kCtrlShiftX { XK_x, ShiftMask | ControlMask };

// 7 by 5 pixels on a transparent background; the second rectangle has alpha 128, so the exact
// comparison in screenshots also covers partial transparency.
QImage testImage()
{
    QImage image(7, 5, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(1, 1, 3, 2, QColor(200, 30, 90, 255));
    painter.fillRect(4, 2, 2, 3, QColor(10, 220, 40, 128));
    return image;
}

} // namespace

class TestHubActions : public QObject {
    Q_OBJECT
private slots:
    void setDpi_data();
    void setDpi();
    void dpiCodesRoundTrip();
    void setUsbMicMode_data();
    void setUsbMicMode();
    void recordWav_data();
    void recordWav();
    void copyClipboardToWindow_data();
    void copyClipboardToWindow();
    void aiKeyMatrix_data();
    void aiKeyMatrix();
    void voiceSearchNeedsAWebEngine_data();
    void voiceSearchNeedsAWebEngine();
    void ocrShortcutSwitch();
    void ocrShortcutTakenLeavesNothingOn();
    void freeBizReleasesTheOcrShortcut();
    void screenshots();
    void ocrRuns_data();
    void ocrRuns();
    void nullScreenshotStartsNoRun_data();
    void nullScreenshotStartsNoRun();
    void coinRefusalReachesTheWindowBeforeTheRunEnds();
    void wordSelection();
    void permissionsAndWindows();
    void useCount();
};

void TestHubActions::setDpi_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("hid");
    QTest::addColumn<int>("ble");
    QTest::addColumn<QStringList>("calls");
    // Only connection state 3 sends: with hid 3 and ble 1 only the HID transport gets the code,
    // with hid 2 and ble 3 only Bluetooth. In each matching row service.setDpi gets the level's
    // number, for example 3200 gives 3 and code 42.
    QTest::newRow("3200, both connected")
        << "3200" << 3 << 3 << QStringList { "service.setDpi 3", "hid.sendDpi 42", "ble.sendDpi 42" };
    QTest::newRow("1600, receiver only")
        << "1600" << 3 << 1 << QStringList { "service.setDpi 1", "hid.sendDpi 21" };
    QTest::newRow("4800, Bluetooth only")
        << "4800" << 2 << 3 << QStringList { "service.setDpi 5", "ble.sendDpi 63" };
    QTest::newRow("4000, none connected") << "4000" << 0 << 0 << QStringList { "service.setDpi 4" };
    QTest::newRow("2400, both connected")
        << "2400" << 3 << 3 << QStringList { "service.setDpi 2", "hid.sendDpi 32", "ble.sendDpi 32" };
    QTest::newRow("4000, both connected")
        << "4000" << 3 << 3 << QStringList { "service.setDpi 4", "hid.sendDpi 53", "ble.sendDpi 53" };
    // A label matches only by its exact text: a value not in the list, a leading or trailing space
    // or an empty string sends nothing and logs a warning.
    QTest::newRow("not in the list") << "1000" << 3 << 3 << QStringList {};
    QTest::newRow("exact text only") << "3200 " << 3 << 3 << QStringList {};
    QTest::newRow("exact text only, leading space") << " 3200" << 3 << 3 << QStringList {};
    QTest::newRow("empty") << "" << 3 << 3 << QStringList {};
}

void TestHubActions::setDpi()
{
    QFETCH(QString, label);
    QFETCH(int, hid);
    QFETCH(int, ble);
    QFETCH(QStringList, calls);
    HubRig rig;
    rig.hub->set_hid_conn_state(hid);
    rig.hub->set_ble_conn_state(ble);
    rig.log->take();
    // Rows that send nothing expect the not-found warning; ignoreMessage also fails the row if the
    // warning never comes.
    if (calls.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, "--dpi not find--");
    rig.hub->setDpi(label);
    QCOMPARE(rig.log->take(), calls);
    // The mouse's next heartbeat reports the level, not the request.
    QCOMPARE(rig.hub->dpi_level_index(), -1);
}

// Every level's code, sent to the mouse, comes back in a heartbeat as that
// level; a code outside the table leaves the level alone.
void TestHubActions::dpiCodesRoundTrip()
{
    HubRig rig;
    rig.hub->set_hid_conn_state(3);
    const QStringList labels = rig.hub->dpi_level_list();
    // The label list and the code table have the same length, so index i of one belongs to index i
    // of the other.
    QCOMPARE(labels.size(), int(BizDelegate::dpiCodes.size()));
    for (int i = 0; i < labels.size(); ++i) {
        rig.log->take();
        rig.hub->setDpi(labels.at(i));
        const QStringList calls = rig.log->take();
        QCOMPARE(calls.size(), 2);
        // Only HID is connected, so the second call is hid.sendDpi; the text after its first space
        // is the code sent.
        const QString sent = calls.at(1).section(QLatin1Char(' '), 1);
        QCOMPARE(sent.toInt(), BizDelegate::dpiCodes[std::size_t(i)]);
        // Fed back as the third argument of a heartbeat, the code must select the level it came
        // from.
        emit rig.hub->bizData(CB_EV_HEARTBEAT, 50, sent.toInt(), QString());
        QCOMPARE(rig.hub->dpi_level_index(), i);
    }
    // 0, 20, 22, 64 and -21 are not in the table, so the level stays at the last one set,
    // labels.size() - 1.
    for (int code : { 0, 20, 22, 64, -21 }) {
        emit rig.hub->bizData(CB_EV_HEARTBEAT, 50, code, QString());
        QCOMPARE(rig.hub->dpi_level_index(), labels.size() - 1);
    }
}

void TestHubActions::setUsbMicMode_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("mode");
    // Only types 2 and 3 become the mic mode; 1 and 0 leave it at -1. Every type is sent to the
    // HID transport as it is.
    QTest::newRow("normal") << 1 << -1;
    QTest::newRow("sound card 2") << 2 << 2;
    QTest::newRow("sound card 3") << 3 << 3;
    QTest::newRow("other") << 0 << -1;
}

void TestHubActions::setUsbMicMode()
{
    QFETCH(int, type);
    QFETCH(int, mode);
    HubRig rig;
    QSignalSpy changed(rig.hub.get(), &BizDelegate::dev_mic_modeChanged);
    rig.log->take();
    rig.hub->setUsbMicMode(type);
    QCOMPARE(rig.log->take(), QStringList { QStringLiteral("hid.sendMicVoiceMode %1").arg(type) });
    QCOMPARE(rig.hub->dev_mic_mode(), mode);
    // No change notification is expected from this call.
    QCOMPARE(changed.count(), 0);
}

void TestHubActions::recordWav_data()
{
    QTest::addColumn<QString>("onOff");
    QTest::addColumn<int>("recorder");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("recording");
    QTest::addColumn<QStringList>("calls");
    // Starting tells the mouse before starting the recorder; stopping stops the recorder before
    // telling the mouse.
    const QStringList start { "hid.sendMicRecordState 1", "platform.startWavRecorder" };
    const QStringList stop { "platform.stopWavRecorder", "hid.sendMicRecordState 0" };
    // recordWav returns the recorder's start result unchanged, and wavRecording is true after any
    // on, even when the start gave 0 or -2.
    QTest::newRow("on, started") << "on" << 1 << 1 << true << start;
    QTest::newRow("on, no microphone of ours") << "on" << -2 << -2 << true << start;
    QTest::newRow("on, no recorder") << "on" << 0 << 0 << true << start;
    QTest::newRow("off") << "off" << 1 << 1 << false << stop;
    // The switch compares case-sensitively: anything but exactly on stops.
    QTest::newRow("ON is not on") << "ON" << 1 << 1 << false << stop;
}

void TestHubActions::recordWav()
{
    QFETCH(QString, onOff);
    QFETCH(int, recorder);
    QFETCH(int, result);
    QFETCH(bool, recording);
    QFETCH(QStringList, calls);
    HubRig rig;
    rig.platform->startResult = recorder;
    rig.log->take();
    QCOMPARE(rig.hub->recordWav(onOff), result);
    QCOMPARE(rig.hub->wavRecording(), recording);
    QCOMPARE(rig.log->take(), calls);
}

void TestHubActions::copyClipboardToWindow_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("calls");
    // Type 1 hands the text to the platform's clipboard, type 2 asks it to paste without passing
    // the text, and other types, negative included, do nothing.
    QTest::newRow("1 puts on the clipboard") << 1 << QStringList { "platform.putClipboard 你好 world" };
    QTest::newRow("2 pastes") << 2 << QStringList { "platform.pasteText" };
    QTest::newRow("0 nothing") << 0 << QStringList {};
    QTest::newRow("3 nothing") << 3 << QStringList {};
    QTest::newRow("-1 nothing") << -1 << QStringList {};
}

void TestHubActions::copyClipboardToWindow()
{
    QFETCH(int, type);
    QFETCH(QStringList, calls);
    HubRig rig;
    rig.log->take();
    rig.hub->copyClipboardToWindow(QStringLiteral("你好 world"), type);
    QCOMPARE(rig.log->take(), calls);
}

void TestHubActions::aiKeyMatrix_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("urlIndex");
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("appIndex");
    QTest::addColumn<QString>("app");
    QTest::addColumn<bool>("toggles");
    QTest::addColumn<QStringList>("calls");
    const QString page = QStringLiteral("https://ai.example/chat?x=1");
    const QString app = QStringLiteral("/usr/share/applications/x.desktop");
    // Type 0 uses urlIndex and the page object, type 1 appIndex and the application object;
    // urlIndex 0 or appIndex 2 make the key show the main window instead.
    QTest::newRow("page chosen") << 0 << 1 << page << 1 << app << false
                                 << QStringList { "platform.openUrl " + page };
    QTest::newRow("page not chosen: main window") << 0 << 0 << page << 1 << app << true << QStringList {};
    QTest::newRow("page chosen but empty") << 0 << 1 << "" << 1 << app << false << QStringList {};
    // Only web URLs open: an empty URL or a file URL does nothing and does not show the main
    // window either.
    QTest::newRow("page chosen but not on the web")
        << 0 << 1 << "file:///etc/passwd" << 1 << app << false << QStringList {};
    QTest::newRow("application chosen")
        << 1 << 1 << page << 1 << app << false << QStringList { "platform.startApplication " + app };
    QTest::newRow("application not chosen: main window")
        << 1 << 1 << page << 2 << app << true << QStringList {};
    QTest::newRow("application chosen but empty") << 1 << 1 << page << 1 << "" << false << QStringList {};
    // Type 2 matches no branch: nothing starts and the main window stays as it was.
    QTest::newRow("other type") << 2 << 1 << page << 1 << app << false << QStringList {};
}

void TestHubActions::aiKeyMatrix()
{
    QFETCH(int, type);
    QFETCH(int, urlIndex);
    QFETCH(QString, url);
    QFETCH(int, appIndex);
    QFETCH(QString, app);
    QFETCH(bool, toggles);
    QFETCH(QStringList, calls);
    HubRig rig;
    // The fake platform answers with these five values as the AI key settings: type, page index,
    // page object, application index, application object.
    rig.platform->aiKey = { type, urlIndex, { { "url", url } }, appIndex, { { "url", app } } };
    rig.log->take();
    rig.hub->aikeyDownEvent();
    QCOMPARE(rig.log->take(), calls);
    QCOMPARE(rig.hub->main_activate_window(), toggles);
}

void TestHubActions::voiceSearchNeedsAWebEngine_data()
{
    QTest::addColumn<QString>("homePage");
    QTest::addColumn<QString>("opened");
    // Only http and https home pages get a search: the query goes after /search?q= with & and the
    // non-ASCII character percent-encoded; file, a custom scheme and a missing entry open nothing.
    QTest::newRow("https") << "https://one.example"
                           << "https://one.example/search?q=a%26b%20%E5%A4%A9";
    QTest::newRow("http") << "http://one.example"
                          << "http://one.example/search?q=a%26b%20%E5%A4%A9";
    QTest::newRow("file") << "file:///tmp"
                          << "";
    QTest::newRow("custom handler") << "steam://run"
                                    << "";
    QTest::newRow("no entry") << ""
                              << "";
}

void TestHubActions::voiceSearchNeedsAWebEngine()
{
    QFETCH(QString, homePage);
    QFETCH(QString, opened);
    HubRig rig;
    // The home page is looked up by the engine index as text, here the key 1.
    rig.platform->searchIndex = 1;
    if (!homePage.isEmpty())
        rig.platform->searchHomePages = { { "1", homePage } };
    rig.log->take();
    rig.hub->voiceSearch(QStringLiteral("a&b 天"));
    QCOMPARE(
        rig.log->take(), opened.isEmpty() ? QStringList {} : QStringList { "platform.openUrl " + opened });
}

void TestHubActions::ocrShortcutSwitch()
{
    FakeShortcutGrabber grabber;
    HubRig rig;
    rig.platform->grabber = &grabber;
    QSignalSpy screenshot(rig.hub.get(), &BizDelegate::screenshot_activate_windowChanged);

    // The first switch-on grabs exactly one shortcut, built from the initial hotkey.
    QVERIFY(rig.hub->switchOcrTrans(true));
    QVERIFY(rig.hub->ocrShortcutOn());
    QCOMPARE(grabber.grabbed.size(), std::size_t(1));
    QVERIFY(grabber.grabbed.begin()->second == kCtrlShiftX);
    // Each press flips screenshot_activate_window, so two presses give true, then false, and two
    // change signals.
    grabber.press(kCtrlShiftX);
    QVERIFY(rig.hub->screenshot_activate_window());
    grabber.press(kCtrlShiftX);
    QVERIFY(!rig.hub->screenshot_activate_window());
    QCOMPARE(screenshot.count(), 2);

    // Switching on again replaces the shortcut with one for the current setting.
    rig.platform->hotkey = QStringList { "Alt", "O" };
    // Switching on again with Alt+O leaves one grab, now XK_o with Mod1Mask, and the old
    // Ctrl+Shift+X no longer reaches the hub.
    QVERIFY(rig.hub->switchOcrTrans(true));
    QCOMPARE(grabber.grabbed.size(), std::size_t(1));
    QVERIFY(grabber.grabbed.begin()->second == (X11Shortcut { XK_o, Mod1Mask }));
    grabber.press(kCtrlShiftX);
    QCOMPARE(screenshot.count(), 2);

    // Switching off releases the grab, and a press afterwards changes nothing.
    QVERIFY(rig.hub->switchOcrTrans(false));
    QVERIFY(!rig.hub->ocrShortcutOn());
    QVERIFY(grabber.grabbed.empty());
    grabber.press(X11Shortcut { XK_o, Mod1Mask });
    QCOMPARE(screenshot.count(), 2);
}

void TestHubActions::ocrShortcutTakenLeavesNothingOn()
{
    FakeShortcutGrabber grabber;
    // The fake marks Ctrl+Shift+X as taken, so grabbing it fails.
    grabber.taken.push_back(kCtrlShiftX);
    HubRig rig;
    rig.platform->grabber = &grabber;
    // Switching off with nothing grabbed still succeeds.
    QVERIFY(rig.hub->switchOcrTrans(false));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to register"));
    // A failed grab returns false, logs a warning starting with Failed to register, and leaves the
    // switch off.
    QVERIFY(!rig.hub->switchOcrTrans(true));
    QVERIFY(!rig.hub->ocrShortcutOn());
    QVERIFY(grabber.grabbed.empty());

    // A working shortcut is not kept when its replacement fails.
    rig.platform->hotkey = QStringList { "Alt", "O" };
    QVERIFY(rig.hub->switchOcrTrans(true));
    rig.platform->hotkey = QStringList { "Ctrl", "Shift", "X" };
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to register"));
    // After the failed replacement the Alt+O grab is gone too, so nothing is grabbed at all.
    QVERIFY(!rig.hub->switchOcrTrans(true));
    QVERIFY(!rig.hub->ocrShortcutOn());
    QVERIFY(grabber.grabbed.empty());

    // Not a combination at all.
    rig.platform->hotkey = QStringList { "Ctrl", "Shift" };
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to register"));
    // Modifiers without a key fail the same way.
    QVERIFY(!rig.hub->switchOcrTrans(true));
    QVERIFY(!rig.hub->ocrShortcutOn());
}

void TestHubActions::freeBizReleasesTheOcrShortcut()
{
    FakeShortcutGrabber grabber;
    HubRig rig;
    rig.platform->grabber = &grabber;
    QVERIFY(rig.hub->switchOcrTrans(true));
    // Released last, after the devices have closed.
    QList<bool> onWhenClosing;
    // Queues a not-connected event for the Bluetooth fake to report while freeBiz closes it; the
    // lambda records whether the shortcut is still on and grabbed at that moment.
    rig.ble->onClose.append({ CB_EV_BLE_DEV_NOT_CONN, 0, 0, {} });
    connect(rig.ble, &DeviceTransport::updateState, this,
        [&] { onWhenClosing << (rig.hub->ocrShortcutOn() && !grabber.grabbed.empty()); });
    rig.hub->freeBiz();
    // One true: the shortcut was still held while the device closed, and is released afterwards.
    QCOMPARE(onWhenClosing, QList<bool> { true });
    QVERIFY(!rig.hub->ocrShortcutOn());
    QVERIFY(grabber.grabbed.empty());
}

void TestHubActions::screenshots()
{
    HubRig rig;
    rig.log->take();
    const QImage image = testImage();

    // Types 3 and 0 are refused with no call logged.
    QVERIFY(!rig.hub->saveScreenshot(image, 3));
    QVERIFY(!rig.hub->saveScreenshot(image, 0));
    QCOMPARE(rig.log->take(), QStringList {});

    // Type 2 copies the image to the clipboard at once; the log names its size, 7x5.
    QVERIFY(rig.hub->saveScreenshot(image, 2));
    QCOMPARE(rig.log->take(), QStringList { "platform.putClipboardImage 7x5" });
    QCOMPARE(rig.platform->clipboardImage, image);

    // Type 1 only schedules recognition; runPending then sends one service.ocr call under run
    // number 1.
    QVERIFY(rig.hub->saveScreenshot(image, 1));
    QCOMPARE(rig.log->take(), QStringList { "schedule 50" });
    rig.runPending();
    const QStringList calls = rig.log->take();
    QCOMPARE(calls.size(), 1);
    QVERIFY(calls[0].startsWith("service.ocr "));
    QCOMPARE(rig.service->lastOcrRun, 1);
    // Standard Base64 of a PNG that decodes to the same pixels.
    const QByteArray base64 = rig.service->lastOcrImage;
    // The payload is checked as standard Base64 with no URL-safe characters, then as a PNG by its
    // signature, then pixel for pixel after conversion to ARGB32.
    QVERIFY(QRegularExpression("^[A-Za-z0-9+/]+=*$").match(QString::fromLatin1(base64)).hasMatch());
    const QByteArray png = QByteArray::fromBase64(base64);
    QVERIFY(png.startsWith("\x89PNG"));
    QImage decoded;
    QVERIFY(decoded.loadFromData(png, "PNG"));
    QCOMPARE(decoded.convertToFormat(QImage::Format_ARGB32), image);

    // A null image is nothing to recognise: nothing is scheduled or sent.
    QTest::ignoreMessage(QtWarningMsg, "no screenshot to recognise");
    // Returns false, logs the warning and schedules nothing, so runPending adds no call.
    QVERIFY(!rig.hub->saveScreenshot(QImage(), 1));
    rig.runPending();
    QCOMPARE(rig.log->take(), QStringList {});
}

// One OCR run after another, each step a region handed over ("run") or an
// event of the library carrying the number of the run it answers.  What the
// OCR window shows at the end: the recognised text, the translation, and
// whether it still waits (the busy ring).
void TestHubActions::ocrRuns_data()
{
    QTest::addColumn<QVariantList>("steps");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<bool>("busy");

    // A run step hands over testImage with type 1; an event step is a list of the four bizData
    // arguments, the third being the number of the run it answers.
    const QVariant run = QStringLiteral("run");
    auto event = [](int code, int msg1, int runNumber, const QString &text) {
        return QVariant(QVariantList { code, msg1, runNumber, text });
    };
    const QString timeout = QStringLiteral("ocr net err2:Timeout was reached");

    auto row
        = [](const char *name, const QVariantList &steps, const QString &text, const QString &translation,
              bool busy) { QTest::newRow(name) << steps << text << translation << busy; };

    // Starting a run clears the texts set before (before, vorher) and sets busy.
    row("started, waiting", { run }, "", "", true);
    // A translation alone fills its text but leaves the run waiting; the recognition event ends
    // it, whether it carries text, an empty string or a failure message, which is then shown as
    // the text.
    row("translation alone still waits", { run, event(CB_EV_XUNFEI_OCR_OTS_FINISH, 0, 1, "译文") }, "",
        "译文", true);
    row("recognised text ends the run",
        { run, event(CB_EV_XUNFEI_OCR_OTS_FINISH, 0, 1, "译文"),
            event(CB_EV_XUNFEI_OCR_FINISH, 1, 1, "text") },
        "text", "译文", false);
    row("empty recognition ends the run",
        { run, event(CB_EV_XUNFEI_OCR_OTS_FINISH, 0, 1, "[en>cn]"),
            event(CB_EV_XUNFEI_OCR_FINISH, 1, 1, "") },
        "", "[en>cn]", false);
    row("failure ends the run", { run, event(CB_EV_XUNFEI_OCR_FINISH, 0, 1, timeout) }, timeout, "", false);
    // A coin refusal ends the run only when it carries the current run number; run number 0 leaves
    // it waiting.
    row("coin refusal ends the run", { run, event(CB_EV_COIN_NOT_ENOUGH, 0, 1, "") }, "", "", false);
    row("another feature's coin refusal leaves it waiting", { run, event(CB_EV_COIN_NOT_ENOUGH, 0, 0, "") },
        "", "", true);
    row("a new run clears the last one's texts",
        { run, event(CB_EV_XUNFEI_OCR_OTS_FINISH, 0, 1, "a"), event(CB_EV_XUNFEI_OCR_FINISH, 1, 1, "b"),
            run },
        "", "", true);
    // After two runs only answers numbered 2 count: those for run 1 arrive later and change
    // nothing.
    row("late answers of a replaced run are dropped",
        { run, run, event(CB_EV_XUNFEI_OCR_OTS_FINISH, 0, 2, "second"),
            event(CB_EV_XUNFEI_OCR_FINISH, 1, 2, "second text"),
            event(CB_EV_XUNFEI_OCR_OTS_FINISH, 0, 1, "first"),
            event(CB_EV_XUNFEI_OCR_FINISH, 0, 1, timeout) },
        "second text", "second", false);
    // Run 1's answers arriving before run 2's are dropped as well, leaving run 2 busy with empty
    // texts.
    row("a replaced run answering first leaves the newer one waiting",
        { run, run, event(CB_EV_XUNFEI_OCR_OTS_FINISH, 0, 1, "first"),
            event(CB_EV_XUNFEI_OCR_FINISH, 1, 1, "first text") },
        "", "", true);
    row("a replaced run's coin refusal leaves the newer one waiting",
        { run, run, event(CB_EV_COIN_NOT_ENOUGH, 0, 1, "") }, "", "", true);
}

void TestHubActions::ocrRuns()
{
    QFETCH(QVariantList, steps);
    QFETCH(QString, text);
    QFETCH(QString, translation);
    QFETCH(bool, busy);
    HubRig rig;
    // Texts that each run must clear.
    rig.hub->set_ocr_data(QStringLiteral("before"));
    rig.hub->set_ocr_trans_data(QStringLiteral("vorher"));
    int runs = 0;
    for (const QVariant &step : steps) {
        if (step.toString() == QLatin1String("run")) {
            // Each run step goes through saveScreenshot and runPending, so the service sees one
            // OCR call per step.
            QVERIFY(rig.hub->saveScreenshot(testImage(), 1));
            rig.runPending();
            // Each run goes out under its own number.
            QCOMPARE(rig.service->lastOcrRun, ++runs);
            continue;
        }
        const QVariantList e = step.toList();
        emit rig.hub->bizData(e[0].toInt(), e[1].toInt(), e[2].toInt(), e[3].toString());
    }
    QCOMPARE(rig.hub->ocr_data(), text);
    QCOMPARE(rig.hub->ocr_trans_data(), translation);
    QCOMPARE(rig.hub->ocr_busy(), busy);
}

// A region without pixels (a refused grab) or a type that is neither copy
// nor recognition starts no run: the last run's texts and state stay.
void TestHubActions::nullScreenshotStartsNoRun_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("warned");
    QTest::newRow("null image, recognition") << QImage() << 1 << true;
    QTest::newRow("null image, clipboard") << QImage() << 2 << true;
    QTest::newRow("image, unknown type") << testImage() << 3 << false;
}

void TestHubActions::nullScreenshotStartsNoRun()
{
    QFETCH(QImage, image);
    QFETCH(int, type);
    QFETCH(bool, warned);
    HubRig rig;
    rig.hub->set_ocr_data(QStringLiteral("shown"));
    rig.hub->set_ocr_trans_data(QStringLiteral("gezeigt"));
    // Any busy change signal would mean a run started or ended.
    QSignalSpy busy(rig.hub.get(), &BizDelegate::ocr_busyChanged);
    rig.log->take();
    if (warned)
        QTest::ignoreMessage(QtWarningMsg, "no screenshot to recognise");
    QVERIFY(!rig.hub->saveScreenshot(image, type));
    rig.runPending();
    QCOMPARE(rig.log->take(), QStringList {});
    QCOMPARE(busy.count(), 0);
    QCOMPARE(rig.hub->ocr_data(), QStringLiteral("shown"));
    QCOMPARE(rig.hub->ocr_trans_data(), QStringLiteral("gezeigt"));
    // The clipboard image stays null even for the clipboard type.
    QVERIFY(rig.platform->clipboardImage.isNull());
}

// The OCR window hides on a coin refusal while its run waits: the refusal's
// notification comes while the run still waits, then the run ends.
void TestHubActions::coinRefusalReachesTheWindowBeforeTheRunEnds()
{
    HubRig rig;
    QVERIFY(rig.hub->saveScreenshot(testImage(), 1));
    rig.runPending();
    QList<bool> busyAtNotification;
    // Records ocr_busy at the moment the notification changes.
    connect(rig.hub.get(), &BizDelegate::notificationChanged, this,
        [&] { busyAtNotification << rig.hub->ocr_busy(); });
    // The refusal carries the current run's number, read back from the fake service.
    emit rig.hub->bizData(CB_EV_COIN_NOT_ENOUGH, 0, rig.service->lastOcrRun, QString());
    QCOMPARE(busyAtNotification, QList<bool> { true });
    QVERIFY(!rig.hub->ocr_busy());
    // The notification is a map whose event entry is the refusal code.
    QCOMPARE(rig.hub->notification().toMap().value("event").toInt(), int(CB_EV_COIN_NOT_ENOUGH));
}

void TestHubActions::wordSelection()
{
    HubRig rig;
    QSignalSpy bar(rig.hub.get(), &BizDelegate::showTransBar);
    rig.log->take();
    // Switching on opens the selection monitor and hands the platform a callback.
    rig.hub->switchWordSelectionTrans(true);
    QCOMPARE(rig.log->take(), QStringList { "platform.openHuaci" });
    QVERIFY(rig.platform->selectionCallback);
    // Callback at 120,300 becomes a bar at 120,320: y is moved down by 20 and the text passed on
    // unchanged.
    rig.platform->selectionCallback(120, 300, QStringLiteral("selected words"));
    QCOMPARE(bar.count(), 1);
    QCOMPARE(bar.at(0), (QVariantList { 120, 320, QStringLiteral("selected words") }));

    // The monitor may outlive the hub: its callback then reaches nobody.
    auto callback = rig.platform->selectionCallback;
    // The hub is switched off and then destroyed while a copy of the callback is kept; calling it
    // afterwards must emit nothing.
    rig.hub->switchWordSelectionTrans(false);
    QCOMPARE(rig.log->take(), QStringList { "platform.closeHuaci" });
    rig.hub.reset();
    callback(1, 2, QStringLiteral("late"));
    QCOMPARE(bar.count(), 1);

    HubRig unwatchable;
    // When the platform reports it cannot watch selections, switching on only logs this warning.
    unwatchable.platform->canWatchSelections = false;
    QTest::ignoreMessage(QtWarningMsg, "word selection cannot be watched on this desktop");
    unwatchable.hub->switchWordSelectionTrans(true);
}

void TestHubActions::permissionsAndWindows()
{
    HubRig rig;
    rig.log->take();
    // The permission number goes to the platform unchanged, and its answer comes back as the
    // result.
    rig.platform->granted = false;
    QVERIFY(!rig.hub->checkPremission(1));
    rig.platform->granted = true;
    QVERIFY(rig.hub->checkPremission(3));
    rig.hub->requestPremission(2);
    QWindow window;
    window.setObjectName("main");
    // The platform receives the window itself; the fake logs it by objectName.
    rig.hub->activateWindow(&window);
    QCOMPARE(rig.log->take(),
        (QStringList { "platform.checkPermission 1", "platform.checkPermission 3",
            "platform.requestPermission 2", "platform.activateWindow main" }));
}

void TestHubActions::useCount()
{
    HubRig rig;
    rig.log->take();
    // The name and the JSON text, non-ASCII key included, reach the service unchanged.
    rig.hub->bizUseCount(QStringLiteral("visit_app"), QStringLiteral("{\"appID\":1,\"名\":\"x\"}"));
    QCOMPARE(rig.log->take(), QStringList { "service.useInc visit_app {\"appID\":1,\"名\":\"x\"}" });
}

QTEST_MAIN(TestHubActions)
#include "tst_hub_actions.moc"
