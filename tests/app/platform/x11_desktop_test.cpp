// The desktop layer against a real X server (started by tests/run_x11.sh, with
// openbox), with a separate process as "another application".
#include "platform/desktop_functions.h"
#include "platform/global_shortcut.h"
#include "platform/shortcut_keys.h"
#include "platform/x11/huaci.h"
#include "platform/x11/linux_permission_probe.h"
#include "platform/x11/x11_shortcut_grabber.h"
#include "text_field_process.h"
#include "x11_input.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <X11/Xlib.h>
#include <X11/keysym.h>

using namespace pellaro::platform;

namespace {

// How long an X tool may take on a loaded machine.
constexpr int kToolTimeoutMs = 10000;

// The input tool runs while this process keeps answering the X server, as
// the other tools do.
constexpr x11_input::Loop kServe = x11_input::Loop::Serve;

// Runs a command line tool without blocking the event loop, so that this
// process keeps answering the X server (clipboard requests, our own events).
bool runTool(const QString &program, const QStringList &args, QByteArray *output = nullptr,
    const QByteArray &input = {})
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted())
        return false;
    if (!input.isNull()) {
        process.write(input);
        process.closeWriteChannel();
    }
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, kToolTimeoutMs))
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QByteArray clipboardViaXclip()
{
    QByteArray out;
    runTool(QStringLiteral("xclip"), { "-o", "-selection", "clipboard", "-t", "UTF8_STRING" }, &out);
    return out;
}

struct Report {
    int x;
    int y;
    QString text;
};

} // namespace

class X11DesktopTest : public QObject {
    Q_OBJECT
private slots:
    void permissions();
    void putClipboardIsReadBackByOthers();
    void pasteReachesTheFocusedApplicationOnce();
    void shortcutFiresOncePerPress();
    void takenCombinationFailsToRegister();
    void selectionInAnotherApplication();
    void noSelectionIsReported();
};

void X11DesktopTest::permissions()
{
    LinuxPermissionProbe probe;
    QVERIFY(probe.checkAccessibilityPermission());
    QVERIFY(probe.checkRecordScreenPermission());
    probe.requestRecordScreenPermission();

    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    QVERIFY(!probe.checkAccessibilityPermission());
    QVERIFY(!probe.checkRecordScreenPermission());
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    qputenv("DISPLAY", display);
    QVERIFY(!probe.checkAccessibilityPermission());
    qunsetenv("WAYLAND_DISPLAY");
    QVERIFY(probe.checkAccessibilityPermission());
}

void X11DesktopTest::putClipboardIsReadBackByOthers()
{
    const QString text = QStringLiteral("Grüße, 你好 — clip");
    putClipboard(text);
    QCOMPARE(QString::fromUtf8(clipboardViaXclip()), text);
    putClipboard(QString());
    QCOMPARE(clipboardViaXclip(), QByteArray());

    // The mouse selection is another buffer and stays as it was.
    QVERIFY(runTool(QStringLiteral("xclip"), { "-i", "-selection", "primary" }, nullptr, "selected"));
    // xclip goes to the background before it takes the selection: wait until
    // it holds it.
    QByteArray primary;
    const auto readPrimary = [&primary] {
        return runTool(QStringLiteral("xclip"), { "-o", "-selection", "primary" }, &primary);
    };
    QVERIFY(QTest::qWaitFor([&] { return readPrimary() && primary == "selected"; }, kToolTimeoutMs));
    putClipboard(QStringLiteral("copied"));
    QVERIFY(readPrimary());
    QCOMPARE(primary, QByteArray("selected"));
    QCOMPARE(clipboardViaXclip(), QByteArray("copied"));
}

void X11DesktopTest::pasteReachesTheFocusedApplicationOnce()
{
    TextField field;
    QVERIFY(field.start(QString()));
    const QString text = QStringLiteral("dictated 文字 once");
    putClipboard(text);
    pasteText();
    QTRY_VERIFY_WITH_TIMEOUT(!field.texts().isEmpty(), 10000);
    QTest::qWait(500);
    QCOMPARE(field.texts().last(), text);

    // No key stays held: the server's keyboard state is all up.
    Display *display = XOpenDisplay(nullptr);
    QVERIFY(display);
    char keys[32] = {};
    XQueryKeymap(display, keys);
    XCloseDisplay(display);
    for (int i = 0; i < 32; ++i)
        QVERIFY2(keys[i] == 0, qPrintable(QStringLiteral("a key is held in byte %1").arg(i)));
}

void X11DesktopTest::shortcutFiresOncePerPress()
{
    GlobalShortcut shortcut(QKeySequence(QStringLiteral("Ctrl+Shift+X")));
    QSignalSpy fired(&shortcut, &GlobalShortcut::activated);
    QVERIFY(shortcut.setRegistered(true));

    auto pressAndSettle = [&](const QString &commands, int expected) {
        if (!x11_input::script(commands, kServe))
            return false;
        if (!QTest::qWaitFor([&] { return fired.count() >= expected; }, 5000))
            return false;
        QTest::qWait(200);
        return fired.count() == expected;
    };
    QVERIFY(pressAndSettle(QStringLiteral("key ctrl+shift+x"), 1));
    QVERIFY(pressAndSettle(QStringLiteral("key ctrl+shift+x"), 2));
    // Held past the keyboard's repeat delay: still one press.
    QVERIFY(pressAndSettle(QStringLiteral("keydown ctrl+shift+x sleep 1 keyup ctrl+shift+x"), 3));
    // Lock states do not matter.
    QVERIFY(pressAndSettle(QStringLiteral("key Num_Lock key ctrl+shift+x key Num_Lock"), 4));
    QVERIFY(pressAndSettle(QStringLiteral("key Caps_Lock key ctrl+shift+x key Caps_Lock"), 5));
    // Other modifiers make another combination.
    QVERIFY(pressAndSettle(QStringLiteral("key ctrl+x key ctrl+alt+shift+x"), 5));

    QVERIFY(shortcut.setRegistered(false));
    QVERIFY(pressAndSettle(QStringLiteral("key ctrl+shift+x"), 5));
}

void X11DesktopTest::takenCombinationFailsToRegister()
{
    // Another X client holds the combination.
    X11ShortcutGrabber other;
    QString error;
    const int handle = other.grab(X11Shortcut { XK_F9, ControlMask | Mod1Mask }, &error);
    QVERIFY2(handle > 0, qPrintable(error));

    GlobalShortcut shortcut(QKeySequence(QStringLiteral("Ctrl+Alt+F9")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Failed to register .*another")));
    QVERIFY(!shortcut.setRegistered(true));
    QVERIFY(!shortcut.isRegistered());

    other.ungrab(handle);
    QVERIFY(shortcut.setRegistered(true));

    // A second holder inside this process is refused as well.
    GlobalShortcut twin(QKeySequence(QStringLiteral("Ctrl+Alt+F9")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Failed to register")));
    QVERIFY(!twin.setRegistered(true));
    QVERIFY(shortcut.isRegistered());
}

void X11DesktopTest::selectionInAnotherApplication()
{
    QVERIFY(runTool(
        QStringLiteral("xclip"), { "-i", "-selection", "clipboard" }, nullptr, "kept on the clipboard"));
    TextField field;
    QVERIFY(field.start(QStringLiteral("hello selection")));

    std::vector<Report> reports;
    QVERIFY(openHuaci([&](int x, int y, QString text) { reports.push_back({ x, y, text }); }));

    const QRect g = field.geometry;
    const int y = g.center().y();
    QVERIFY(x11_input::dragRight(QPoint(g.left() + 3, y), 3, kServe));
    QTRY_COMPARE_WITH_TIMEOUT(int(reports.size()), 1, 5000);
    QTest::qWait(500);
    QCOMPARE(int(reports.size()), 1);
    QCOMPARE(reports[0].text, QStringLiteral("hello selection"));
    QCOMPARE(QPoint(reports[0].x, reports[0].y), QPoint(g.left() + 3, y));
    QCOMPARE(clipboardViaXclip(), QByteArray("kept on the clipboard"));
    closeHuaci();
}

void X11DesktopTest::noSelectionIsReported()
{
    std::vector<Report> reports;
    QVERIFY(openHuaci([&](int x, int y, QString text) { reports.push_back({ x, y, text }); }));

    {
        TextField field;
        QVERIFY(field.start(QStringLiteral("hello selection")));
        // One motion only: a click that slipped, not a selection.
        QVERIFY(
            x11_input::dragRight(QPoint(field.geometry.left() + 3, field.geometry.center().y()), 1, kServe));
    }
    {
        TextField field;
        QVERIFY(field.start(QStringLiteral("  x  ")));
        // A proper drag, but a single character.
        QVERIFY(
            x11_input::dragRight(QPoint(field.geometry.left() + 3, field.geometry.center().y()), 3, kServe));
    }
    {
        QLineEdit own(QStringLiteral("text in our own window"));
        own.setGeometry(300, 400, 500, 40);
        own.show();
        QVERIFY(QTest::qWaitForWindowExposed(&own));
        QTest::qWait(300);
        QVERIFY(x11_input::dragRight(own.mapToGlobal(QPoint(3, own.height() / 2)), 3, kServe));
        QCOMPARE(own.selectedText(), own.text()); // the drag did select there
    }
    {
        // A drag over the bare desktop selects nothing; the mouse selection
        // still holds an older text, which must not be reported again.
        QVERIFY(x11_input::dragRight(QPoint(100, 600), 3, kServe));
    }
    QTest::qWait(500);
    QCOMPARE(int(reports.size()), 0);

    // After closing, even a proper selection elsewhere is not watched.
    closeHuaci();
    TextField field;
    QVERIFY(field.start(QStringLiteral("hello again")));
    QVERIFY(x11_input::dragRight(QPoint(field.geometry.left() + 3, field.geometry.center().y()), 3, kServe));
    QTest::qWait(500);
    QCOMPARE(int(reports.size()), 0);
}

QTEST_MAIN(X11DesktopTest)
#include "x11_desktop_test.moc"
