/*
 * Drives GlobalShortcut and OcrShortcutSwitch through FakeShortcutGrabber, which records grabs in
 * grabbed, refuses the combinations listed in taken and delivers presses on demand. The cases
 * check that a shortcut fires only while registered and that registering twice grabs once. Bad or
 * taken sequences must fail with a warning and grab nothing, and destruction must release the
 * grab. The OCR switch has to replace its combination, drop it, and on failure lose it entirely.
 */
#include "fake_shortcut_grabber.h"

#include "platform/global_shortcut.h"
#include "platform/ocr_shortcut_switch.h"

#include <QSignalSpy>
#include <QtTest>

#include <X11/X.h>
#include <X11/keysym.h>

using namespace pellaro::platform;

namespace {
// X11 forms of the two sequences used below, as a keysym plus modifier mask, matching what the
// shortcut classes hand the grabber for "Ctrl+Shift+X" and "Alt+F5".
const X11Shortcut ctrlShiftX { XK_x, ControlMask | ShiftMask };
const X11Shortcut altF5 { XK_F5, Mod1Mask };
} // namespace

class ShortcutTest : public QObject {
    Q_OBJECT
private slots:
    void firesWhileRegisteredOnly();
    void invalidOrTakenCombinationFails_data();
    void invalidOrTakenCombinationFails();
    void destructionReleasesTheGrab();
    void ocrSwitch();
    void ocrSwitchFailureLeavesNothing();
};

void ShortcutTest::firesWhileRegisteredOnly()
{
    FakeShortcutGrabber grabber;
    GlobalShortcut shortcut(QKeySequence(QStringLiteral("Ctrl+Shift+X")), nullptr, &grabber);
    GlobalShortcut other(QKeySequence(QStringLiteral("Alt+F5")), nullptr, &grabber);
    QSignalSpy fired(&shortcut, &GlobalShortcut::activated);

    // Pressed before registration, the combination reaches no signal.
    grabber.press(ctrlShiftX);
    QCOMPARE(fired.count(), 0);

    QVERIFY(shortcut.setRegistered(true));
    QVERIFY(other.setRegistered(true));
    QVERIFY(shortcut.isRegistered());
    QVERIFY(shortcut.setRegistered(true)); // already registered: stays, no second grab
    // Two distinct shortcuts give exactly two grabs; the repeated registration adds none.
    QCOMPARE(grabber.grabbed.size(), std::size_t(2));

    grabber.press(ctrlShiftX);
    grabber.press(altF5);
    // Each press reaches only the shortcut with the matching combination: Alt+F5 fires other,
    // which the spy does not watch.
    QCOMPARE(fired.count(), 1);

    QVERIFY(shortcut.setRegistered(false));
    QVERIFY(!shortcut.isRegistered());
    grabber.press(ctrlShiftX);
    QCOMPARE(fired.count(), 1);
    // Unregistering releases only this shortcut's grab; other still holds its own.
    QCOMPARE(grabber.grabbed.size(), std::size_t(1));
}

void ShortcutTest::invalidOrTakenCombinationFails_data()
{
    QTest::addColumn<QString>("keys");
    QTest::newRow("taken") << "Ctrl+Shift+X";
    QTest::newRow("empty") << "";
    // Rejected inputs: a combination the grabber reports as held elsewhere, an empty sequence, two
    // chords, and a key name Qt cannot parse.
    QTest::newRow("two chords") << "Ctrl+X, Ctrl+C";
    QTest::newRow("unknown key") << "Ctrl+Shift+Nonsense";
}

void ShortcutTest::invalidOrTakenCombinationFails()
{
    QFETCH(QString, keys);
    FakeShortcutGrabber grabber;
    grabber.taken.push_back(ctrlShiftX);
    GlobalShortcut shortcut(QKeySequence(keys, QKeySequence::NativeText), nullptr, &grabber);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Failed to register")));
    // Whatever the reason, setRegistered returns false, logs the warning and leaves grabbed empty.
    QVERIFY(!shortcut.setRegistered(true));
    QVERIFY(!shortcut.isRegistered());
    QVERIFY(grabber.grabbed.empty());
}

void ShortcutTest::destructionReleasesTheGrab()
{
    FakeShortcutGrabber grabber;
    {
        GlobalShortcut shortcut(QKeySequence(QStringLiteral("Alt+F5")), nullptr, &grabber);
        QVERIFY(shortcut.setRegistered(true));
        QCOMPARE(grabber.grabbed.size(), std::size_t(1));
    }
    // Leaving the scope destroys the shortcut, and its grab goes with it.
    QVERIFY(grabber.grabbed.empty());
}

void ShortcutTest::ocrSwitch()
{
    FakeShortcutGrabber grabber;
    OcrShortcutSwitch ocr(nullptr, &grabber);
    QSignalSpy fired(&ocr, &OcrShortcutSwitch::activated);

    QVERIFY(ocr.switchOcrTrans(true, { "Ctrl", "Shift", "X" }));
    QVERIFY(ocr.isOn());
    grabber.press(ctrlShiftX);
    QCOMPARE(fired.count(), 1);

    // A new combination replaces the old one.
    QVERIFY(ocr.switchOcrTrans(true, { "Alt", "F5" }));
    // Switching to Alt+F5 releases Ctrl+Shift+X, so one grab remains, and of the two presses below
    // only Alt+F5 counts.
    QCOMPARE(grabber.grabbed.size(), std::size_t(1));
    grabber.press(ctrlShiftX);
    grabber.press(altF5);
    QCOMPARE(fired.count(), 2);

    QVERIFY(ocr.switchOcrTrans(false, { "Alt", "F5" }));
    QVERIFY(!ocr.isOn());
    QVERIFY(grabber.grabbed.empty());
    grabber.press(altF5);
    QCOMPARE(fired.count(), 2);
    // Switching off when nothing is registered still returns true, even with an empty key list.
    QVERIFY(ocr.switchOcrTrans(false, {}));
}

void ShortcutTest::ocrSwitchFailureLeavesNothing()
{
    FakeShortcutGrabber grabber;
    grabber.taken.push_back(altF5);
    OcrShortcutSwitch ocr(nullptr, &grabber);
    QVERIFY(ocr.switchOcrTrans(true, { "Ctrl", "Shift", "X" }));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Failed to register")));
    QVERIFY(!ocr.switchOcrTrans(true, { "Alt", "F5" }));
    QVERIFY(!ocr.isOn());
    // A failed switch also releases the earlier grab, leaving the switch off rather than on its
    // previous combination.
    QVERIFY(grabber.grabbed.empty()); // the previous shortcut is gone too

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Failed to register")));
    // An empty key list while switching on fails the same way and logs the same warning.
    QVERIFY(!ocr.switchOcrTrans(true, {}));
    QVERIFY(!ocr.isOn());
}

QTEST_MAIN(ShortcutTest)
#include "shortcut_test.moc"
