/*
 * Sends a key combination through XTEST on its own connection: x11KeyStroke turns the key code and
 * flags into a keysym with modifier keysyms, each keysym is mapped to a keycode, and then
 * modifiers are pressed before the key or released after it in reverse order.
 */
#include "platform/x11/xtest_key_injector.h"

#include "platform/mac_key_codes.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <vector>

namespace pellaro::platform {

// display_ is declared before hasXTest_, so it is already open when this initializer queries it;
// the answer is kept for every later post.
XTestKeyInjector::XTestKeyInjector()
    : hasXTest_(displayHasXTest(display_.get()))
{
}

bool XTestKeyInjector::displayHasXTest(_XDisplay *display)
{
    if (!display)
        return false;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    return XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor);
}

bool XTestKeyInjector::postKeyboardEvent(quint16 keyCode, quint64 flags, bool keyDown)
{
    if (!hasXTest_)
        return false;
    const auto stroke = x11KeyStroke(keyCode, flags);
    if (!stroke)
        return false;

    // Resolve every key first so that a key missing from the keyboard map
    // sends nothing rather than leaving modifiers held.
    Display *display = display_.get();
    std::vector<KeyCode> modifiers;
    for (unsigned long keysym : stroke->modifiers) {
        const KeyCode code = XKeysymToKeycode(display, keysym);
        if (code == 0)
            return false;
        modifiers.push_back(code);
    }
    const KeyCode key = XKeysymToKeycode(display, stroke->keysym);
    if (key == 0)
        return false;

    if (keyDown) {
        for (KeyCode code : modifiers)
            XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, key, True, CurrentTime);
    } else {
        XTestFakeKeyEvent(display, key, False, CurrentTime);
        for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
            XTestFakeKeyEvent(display, *it, False, CurrentTime);
    }
    // XSync sends the fake events and waits until the server has processed them before returning
    // true.
    XSync(display, False);
    return true;
}

} // namespace pellaro::platform
