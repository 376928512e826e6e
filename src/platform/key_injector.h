#pragma once

#include <QtGlobal>

namespace pellaro::platform {

// Simulated keystrokes into whichever application has the keyboard focus.
class KeyInjector {
public:
    virtual ~KeyInjector();

    // False when keys cannot be simulated here (no X11 session, no XTEST).
    virtual bool isAvailable() const = 0;

    // A key-down presses the modifier keys of `flags` and then the key; the
    // matching key-up releases the key and then the modifiers.  False when
    // nothing was sent (unknown key, not available).
    virtual bool postKeyboardEvent(quint16 keyCode, quint64 flags, bool keyDown) = 0;
};

} // namespace pellaro::platform
