#include "platform/x11/window_activation.h"

#include "platform/x11/x11_display.h"

#include <QGuiApplication>
#include <QWindow>

#include <X11/Xlib.h>

namespace pellaro::platform {
namespace {

// _NET_ACTIVE_WINDOW's source indication for pagers and other tools acting
// for the user (EWMH).
constexpr long kSourcePager = 2;

void askWindowManager(unsigned long windowId)
{
    X11Display display;
    if (!display)
        return;
    Display *d = display.get();
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = windowId;
    event.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = kSourcePager;
    event.xclient.data.l[1] = CurrentTime;
    event.xclient.data.l[2] = 0;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XRaiseWindow(d, windowId);
    XFlush(d);
}

} // namespace

void activateWindow(QWindow *window)
{
    if (window == nullptr)
        return;
    if (window->windowStates() & Qt::WindowMinimized)
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->requestActivate();
    if (!X11Display::sessionIsX11())
        return;
    // The map request leaves on Qt's own connection: let the server have it
    // before the window manager hears from ours.
    QGuiApplication::sync();
    askWindowManager(static_cast<unsigned long>(window->winId()));
}

} // namespace pellaro::platform
