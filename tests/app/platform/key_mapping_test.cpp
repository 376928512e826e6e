/*
 * Checks two translations to X11: macOS-style key codes with modifier flags into a keysym plus the
 * modifier keys to hold, and Qt key sequences into a keysym with an X modifier mask. Data-driven
 * rows cover modifiers, key positions, special keys and inputs that must map to nothing.
 */
#include "platform/mac_key_codes.h"
#include "platform/shortcut_keys.h"

#include <QtTest>

#include <X11/X.h>
#include <X11/keysym.h>

using namespace pellaro::platform;

// Declared as metatypes so they can serve as test-data columns and be read with QFETCH.
Q_DECLARE_METATYPE(X11KeyStroke)
Q_DECLARE_METATYPE(std::optional<X11Shortcut>)

class KeyMappingTest : public QObject {
    Q_OBJECT
private slots:
    void keyStrokes_data();
    void keyStrokes();
    void unknownKeyCodeMapsToNothing();
    void shortcuts_data();
    void shortcuts();
};

void KeyMappingTest::keyStrokes_data()
{
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<quint64>("flags");
    QTest::addColumn<X11KeyStroke>("expected");

    const quint64 none = 0;
    QTest::newRow("paste: Command+V is Control+v")
        << 9 << mac_key::FlagCommand << X11KeyStroke { XK_v, { XK_Control_L } };
    QTest::newRow("copy: Command+C is Control+c")
        << 8 << mac_key::FlagCommand << X11KeyStroke { XK_c, { XK_Control_L } };
    QTest::newRow("flags 0: the key alone") << 9 << none << X11KeyStroke { XK_v, {} };
    QTest::newRow("Control and Command hold Control once")
        << 9 << (mac_key::FlagCommand | mac_key::FlagControl) << X11KeyStroke { XK_v, { XK_Control_L } };
    // Modifiers come out as Control for Command, then Shift, then Alt for Option.
    QTest::newRow("all modifiers in order")
        << 0 << (mac_key::FlagCommand | mac_key::FlagShift | mac_key::FlagOption)
        << X11KeyStroke { XK_a, { XK_Control_L, XK_Shift_L, XK_Alt_L } };
    // Only known modifier bits count; 0x100 alone leaves the key unmodified.
    QTest::newRow("other flag bits are ignored") << 9 << quint64(0x100) << X11KeyStroke { XK_v, {} };
    // Codes name physical key positions, so 0x0C gives q, and code 0 in the row above gives a.
    QTest::newRow("positions, not letters: 0x0C is q") << 0x0C << none << X11KeyStroke { XK_q, {} };
    QTest::newRow("digit 5 sits at 0x17") << 0x17 << none << X11KeyStroke { XK_5, {} };
    QTest::newRow("return") << 0x24 << none << X11KeyStroke { XK_Return, {} };
    QTest::newRow("space") << 0x31 << none << X11KeyStroke { XK_space, {} };
    QTest::newRow("escape") << 0x35 << none << X11KeyStroke { XK_Escape, {} };
}

void KeyMappingTest::keyStrokes()
{
    QFETCH(int, keyCode);
    QFETCH(quint64, flags);
    QFETCH(X11KeyStroke, expected);
    // The test expects every data row to map; the keysym and the modifier list are compared
    // separately.
    const auto stroke = x11KeyStroke(quint16(keyCode), flags);
    QVERIFY(stroke.has_value());
    QCOMPARE(stroke->keysym, expected.keysym);
    QCOMPARE(stroke->modifiers, expected.modifiers);
}

void KeyMappingTest::unknownKeyCodeMapsToNothing()
{
    // Each of these codes is expected to give no stroke even with Command set; the hex code in the
    // message names the one that failed.
    for (quint16 code : { quint16(0x0A), quint16(0x34), quint16(0x7F), quint16(0xFFFF) })
        QVERIFY2(!x11KeyStroke(code, mac_key::FlagCommand), qPrintable(QString::number(code, 16)));
}

void KeyMappingTest::shortcuts_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<std::optional<X11Shortcut>>("expected");

    using S = std::optional<X11Shortcut>;
    // Ctrl and Shift become ControlMask and ShiftMask; letters come out as lowercase keysyms.
    QTest::newRow("default OCR keys") << "Ctrl+Shift+X" << S(X11Shortcut { XK_x, ControlMask | ShiftMask });
    QTest::newRow("Alt+F5") << "Alt+F5" << S(X11Shortcut { XK_F5, Mod1Mask });
    // Alt maps to Mod1Mask and Meta to Mod4Mask.
    QTest::newRow("all modifiers") << "Alt+Ctrl+Shift+Meta+A"
                                   << S(X11Shortcut { XK_a, Mod1Mask | ControlMask | ShiftMask | Mod4Mask });
    QTest::newRow("one key alone") << "F12" << S(X11Shortcut { XK_F12, 0 });
    QTest::newRow("digit") << "Shift+2" << S(X11Shortcut { XK_2, ShiftMask });
    QTest::newRow("quote") << "Shift+'" << S(X11Shortcut { XK_apostrophe, ShiftMask });
    QTest::newRow("backslash") << "Ctrl+\\" << S(X11Shortcut { XK_backslash, ControlMask });
    QTest::newRow("bracket") << "Ctrl+[" << S(X11Shortcut { XK_bracketleft, ControlMask });
    // Qt's PgUp and PgDown names become the X Prior and Next keysyms.
    QTest::newRow("PgUp") << "Ctrl+PgUp" << S(X11Shortcut { XK_Prior, ControlMask });
    QTest::newRow("PgDown") << "Ctrl+PgDown" << S(X11Shortcut { XK_Next, ControlMask });
    QTest::newRow("Space") << "Ctrl+Space" << S(X11Shortcut { XK_space, ControlMask });
    QTest::newRow("arrow") << "Ctrl+Left" << S(X11Shortcut { XK_Left, ControlMask });
    QTest::newRow("Delete") << "Ctrl+Delete" << S(X11Shortcut { XK_Delete, ControlMask });
    // Empty input, a sequence of more than one chord and an unknown key name all give no shortcut.
    QTest::newRow("empty") << "" << S();
    QTest::newRow("two chords") << "Ctrl+X, Ctrl+C" << S();
    QTest::newRow("not a key name") << "Ctrl+Shift+Nonsense" << S();
}

void KeyMappingTest::shortcuts()
{
    QFETCH(QString, keys);
    QFETCH(std::optional<X11Shortcut>, expected);
    const auto shortcut = x11ShortcutFor(QKeySequence(keys, QKeySequence::NativeText));
    // Presence must agree first; the keysym and mask are compared only when a shortcut is
    // expected.
    QCOMPARE(shortcut.has_value(), expected.has_value());
    if (expected) {
        QCOMPARE(shortcut->keysym, expected->keysym);
        QCOMPARE(shortcut->modifiers, expected->modifiers);
    }
}

QTEST_MAIN(KeyMappingTest)
#include "key_mapping_test.moc"
