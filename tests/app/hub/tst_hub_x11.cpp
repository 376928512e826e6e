// The hub's desktop actions against a real X server (started by
// tests/run_x11.sh, with openbox), with a separate process as "another
// application".
#include "core/settings_helper.h"
#include "hub/desktop_hub_platform.h"
#include "hub_rig.h"
#include "platform/x11/x11_shortcut_grabber.h"
#include "text_field_process.h"
#include "x11_input.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {
// How long the window manager may take to map or activate a window on a
// loaded machine.
constexpr int kWindowManagerMs = 15000;
} // namespace

class TestHubX11 : public QObject {
    Q_OBJECT
private slots:
    void dictatedTextIsPastedOnce();
    void activateWindowBringsOursToTheFront();
    void ocrShortcutOnTheServer();

private:
    // The settings are not read by these actions; the file is never opened.
    SettingsHelper settings_;
};

void TestHubX11::dictatedTextIsPastedOnce()
{
    HubRig rig(std::make_unique<DesktopHubPlatform>(settings_));
    TextField field;
    QVERIFY(field.start(QString()));
    const QString text = QStringLiteral("dictated 文字, once");
    rig.hub->copyClipboardToWindow(text, 1);
    rig.hub->copyClipboardToWindow(text, 2);
    QTRY_VERIFY_WITH_TIMEOUT(!field.texts().isEmpty(), 10000);
    QTest::qWait(500);
    QCOMPARE(field.texts(), QStringList { text });

    // No key stays held: the server's keyboard state is all up.
    Display *display = XOpenDisplay(nullptr);
    QVERIFY(display);
    char keys[32] = {};
    XQueryKeymap(display, keys);
    XCloseDisplay(display);
    for (int i = 0; i < 32; ++i)
        QVERIFY2(keys[i] == 0, qPrintable(QStringLiteral("a key is held in byte %1").arg(i)));
}

void TestHubX11::activateWindowBringsOursToTheFront()
{
    HubRig rig(std::make_unique<DesktopHubPlatform>(settings_));
    QLineEdit own(QStringLiteral("main window"));
    own.setGeometry(150, 150, 400, 40);
    own.show();
    // openbox may hold back the focus from a new window while the other
    // application of the test before had the user's last key; ask for it, and
    // give a loaded machine its time.
    QVERIFY(QTest::qWaitForWindowExposed(&own, kWindowManagerMs));
    own.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&own, kWindowManagerMs));

    for (const bool minimised : { false, true }) {
        TextField field;
        QVERIFY(field.start(QString()));
        QTRY_VERIFY_WITH_TIMEOUT(!own.isActiveWindow(), kWindowManagerMs);
        if (minimised) {
            own.showMinimized();
            QTRY_VERIFY_WITH_TIMEOUT(
                own.windowHandle()->windowStates() & Qt::WindowMinimized, kWindowManagerMs);
        }
        rig.hub->activateWindow(own.windowHandle());
        QTRY_VERIFY_WITH_TIMEOUT(own.isActiveWindow(), kWindowManagerMs);
        // The window manager's state change may reach Qt after the focus does.
        QTRY_VERIFY_WITH_TIMEOUT(
            !(own.windowHandle()->windowStates() & Qt::WindowMinimized), kWindowManagerMs);
        // Typing now reaches our window, not the other application.
        x11_input::type(QStringLiteral("!"), 20);
        QTRY_COMPARE_WITH_TIMEOUT(own.text().right(1), QStringLiteral("!"), kWindowManagerMs);
        QVERIFY(field.texts().isEmpty());
    }
}

void TestHubX11::ocrShortcutOnTheServer()
{
    HubRig rig; // the process's X11 grabber behind the fake settings
    rig.platform->hotkey = QStringList { "Ctrl", "Shift", "Y" };

    pellaro::platform::X11ShortcutGrabber other;
    QString error;
    const int handle = other.grab({ XK_y, ControlMask | ShiftMask }, &error);
    QVERIFY2(handle > 0, qPrintable(error));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to register .*another"));
    QVERIFY(!rig.hub->switchOcrTrans(true));
    QVERIFY(!rig.hub->ocrShortcutOn());

    other.ungrab(handle);
    QVERIFY(rig.hub->switchOcrTrans(true));
    x11_input::key(QStringLiteral("ctrl+shift+y"));
    QTRY_VERIFY_WITH_TIMEOUT(rig.hub->screenshot_activate_window(), 5000);

    rig.hub->freeBiz();
    QVERIFY(!rig.hub->ocrShortcutOn());
    x11_input::key(QStringLiteral("ctrl+shift+y"));
    QTest::qWait(300);
    QVERIFY(rig.hub->screenshot_activate_window());
}

QTEST_MAIN(TestHubX11)
#include "tst_hub_x11.moc"
