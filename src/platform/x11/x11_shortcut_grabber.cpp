#include "platform/x11/x11_shortcut_grabber.h"

#include "platform/x11/x11_error_trap.h"

#include <QCoreApplication>
#include <QPointer>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>

namespace pellaro::platform {
namespace {

// Modifiers that take part in a combination; lock states and the rest are ignored.
constexpr unsigned int combinationMask = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

} // namespace

X11ShortcutGrabber::X11ShortcutGrabber(QObject *parent)
    : ShortcutGrabber(parent)
{
    Display *display = display_.get();
    if (!display)
        return;
    numLockMask_ = XkbKeysymToModifiers(display, XK_Num_Lock);
    // Held keys then repeat presses only, with no releases between them, so a
    // held combination counts as one press.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display, True, &supported);
    notifier_ = std::make_unique<QSocketNotifier>(display_.fileDescriptor(), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &X11ShortcutGrabber::readEvents);
}

X11ShortcutGrabber::~X11ShortcutGrabber()
{
    if (!display_)
        return;
    X11ErrorTrap trap(display_.get());
    for (const Grab &grab : grabs_)
        ungrabVariants(grab.keycode, grab.modifiers);
}

X11ShortcutGrabber *X11ShortcutGrabber::instance()
{
    static QPointer<X11ShortcutGrabber> grabber;
    if (!grabber)
        grabber = new X11ShortcutGrabber(QCoreApplication::instance());
    return grabber;
}

int X11ShortcutGrabber::grab(const X11Shortcut &shortcut, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return 0;
    };
    Display *display = display_.get();
    if (!display)
        return fail(QStringLiteral("no X11 display"));
    const unsigned int keycode = XKeysymToKeycode(display, shortcut.keysym);
    if (keycode == 0)
        return fail(QStringLiteral("the key is not on the keyboard"));
    const unsigned int modifiers = shortcut.modifiers & combinationMask;
    const bool ours = std::any_of(grabs_.begin(), grabs_.end(),
        [&](const Grab &grab) { return grab.keycode == keycode && grab.modifiers == modifiers; });
    // The server would let us grab our own combination twice; one release
    // would then drop both, so a second holder is refused like a foreign one.
    if (ours)
        return fail(QStringLiteral("the combination is already registered"));

    const Window root = DefaultRootWindow(display);
    X11ErrorTrap trap(display);
    const std::array<unsigned int, 4> variants { 0u, LockMask, numLockMask_, LockMask | numLockMask_ };
    for (unsigned int variant : variants)
        XGrabKey(display, int(keycode), modifiers | variant, root, False, GrabModeAsync, GrabModeAsync);
    if (const int code = trap.sync(); code != 0) {
        ungrabVariants(keycode, modifiers);
        return fail(code == BadAccess ? QStringLiteral("the combination is held by another application")
                                      : QStringLiteral("X error %1").arg(code));
    }
    const int handle = nextHandle_++;
    grabs_.push_back({ handle, keycode, modifiers, false });
    return handle;
}

void X11ShortcutGrabber::ungrab(int handle)
{
    const auto found = std::find_if(
        grabs_.begin(), grabs_.end(), [handle](const Grab &grab) { return grab.handle == handle; });
    if (found == grabs_.end())
        return;
    {
        X11ErrorTrap trap(display_.get());
        ungrabVariants(found->keycode, found->modifiers);
    }
    grabs_.erase(found);
}

void X11ShortcutGrabber::ungrabVariants(unsigned int keycode, unsigned int modifiers)
{
    // Ungrabbing only ever releases this client's own grabs, so releasing a
    // variant another client holds is harmless.
    Display *display = display_.get();
    const Window root = DefaultRootWindow(display);
    const std::array<unsigned int, 4> variants { 0u, LockMask, numLockMask_, LockMask | numLockMask_ };
    for (unsigned int variant : variants)
        XUngrabKey(display, int(keycode), modifiers | variant, root);
}

void X11ShortcutGrabber::readEvents()
{
    Display *display = display_.get();
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != KeyPress && event.type != KeyRelease)
            continue;
        const unsigned int keycode = event.xkey.keycode;
        const unsigned int modifiers = event.xkey.state & combinationMask;
        for (Grab &grab : grabs_) {
            if (grab.keycode != keycode)
                continue;
            if (event.type == KeyRelease) {
                grab.down = false;
            } else if (grab.modifiers == modifiers && !grab.down) {
                grab.down = true;
                const int handle = grab.handle;
                emit activated(handle);
                // A slot may have ungrabbed and so changed the list.
                break;
            }
        }
    }
}

} // namespace pellaro::platform
