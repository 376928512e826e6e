#pragma once

#include "platform/key_injector.h"
#include "platform/x11/x11_display.h"

namespace pellaro::platform {

// Keystrokes through the XTEST extension: the server treats them as typed on
// its own keyboard, so they reach the focused client like real ones.
class XTestKeyInjector final : public KeyInjector {
public:
    XTestKeyInjector();

    bool isAvailable() const override { return hasXTest_; }
    bool postKeyboardEvent(quint16 keyCode, quint64 flags, bool keyDown) override;

    // True when the display has the XTEST extension.
    static bool displayHasXTest(_XDisplay *display);

private:
    X11Display display_;
    bool hasXTest_ = false;
};

} // namespace pellaro::platform
