#pragma once

#include "platform/shortcut_grabber.h"
#include "platform/x11/x11_display.h"

#include <QSocketNotifier>

#include <memory>
#include <vector>

namespace pellaro::platform {

// Passive key grabs on the root window of a connection of our own.  Each
// combination is grabbed four times, with and without Caps Lock and Num Lock,
// because X compares the whole modifier state.
class X11ShortcutGrabber final : public ShortcutGrabber {
    Q_OBJECT
public:
    explicit X11ShortcutGrabber(QObject *parent = nullptr);
    ~X11ShortcutGrabber() override;

    // The grabber of the process, made on first use with the application
    // object as parent.
    static X11ShortcutGrabber *instance();

    bool isAvailable() const { return bool(display_); }
    int grab(const X11Shortcut &shortcut, QString *error) override;
    void ungrab(int handle) override;

private:
    struct Grab {
        int handle;
        unsigned int keycode;
        unsigned int modifiers;
        bool down;
    };

    void readEvents();
    void ungrabVariants(unsigned int keycode, unsigned int modifiers);

    X11Display display_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<Grab> grabs_;
    unsigned int numLockMask_ = 0;
    int nextHandle_ = 1;
};

} // namespace pellaro::platform
