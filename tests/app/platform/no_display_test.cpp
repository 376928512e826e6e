/*
 * Checks that on a platform without an X server each desktop feature fails quietly instead of
 * crashing: key injection, the permission checks and requests, pasting, the word-selection
 * monitor, a global shortcut and the OCR switch.
 */
#include "platform/desktop_functions.h"
#include "platform/global_shortcut.h"
#include "platform/ocr_shortcut_switch.h"
#include "platform/x11/huaci.h"
#include "platform/x11/xtest_key_injector.h"

#include <QtTest>

using namespace pellaro::platform;

// The real implementations where X11 is missing (here Qt's offscreen
// platform, as under Wayland): every feature says it is unavailable, nothing
// crashes.
class NoDisplayTest : public QObject {
    Q_OBJECT
private slots:
    void featuresReportUnavailable();
};

void NoDisplayTest::featuresReportUnavailable()
{
    QVERIFY(!XTestKeyInjector().isAvailable());
    QVERIFY(!XTestKeyInjector().postKeyboardEvent(9, 0x100000, true));
    QVERIFY(!checkAccessibilityPermission());
    QVERIFY(!checkRecordScreenPermission());
    pasteText();
    requestRecordScreenPermission();

    QVERIFY(!openHuaci([](int, int, QString) {}));
    closeHuaci();

    GlobalShortcut shortcut(QKeySequence(QStringLiteral("Ctrl+Shift+X")));
    // ignoreMessage both hides and requires the warning: if setRegistered stops logging a line
    // starting "Failed to register", the test fails.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Failed to register")));
    QVERIFY(!shortcut.setRegistered(true));

    OcrShortcutSwitch ocr;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Failed to register")));
    QVERIFY(!ocr.switchOcrTrans(true, { "Ctrl", "Shift", "X" }));
    QVERIFY(!ocr.isOn());
}

QTEST_MAIN(NoDisplayTest)
#include "no_display_test.moc"
