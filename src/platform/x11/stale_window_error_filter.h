#pragma once

#include <QAbstractNativeEventFilter>

namespace pellaro::platform {

// Drops one X error that only tells of a race with the window manager: when a
// modal window hides, Qt's X11 plugin walks the window tree under the pointer
// (to tell the window below that the pointer entered it), and the window
// manager may destroy its frame of the hidden window between two steps of that
// walk; the next step then fails with BadWindow.  Nothing depends on the
// walk's answer, but the plugin prints every error.  Other errors pass.
class StaleWindowErrorFilter final : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;

    // Installs one filter for the application when it runs on X11.
    static void install();
};

} // namespace pellaro::platform
