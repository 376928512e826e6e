#include "platform/x11/x11_display.h"

#include <QGuiApplication>
#include <QtGlobal>

#include <X11/Xlib.h>

namespace pellaro::platform {

X11Display::X11Display()
{
    if (sessionIsX11())
        display_ = XOpenDisplay(nullptr);
}

X11Display::~X11Display()
{
    if (display_)
        XCloseDisplay(display_);
}

int X11Display::fileDescriptor() const
{
    return display_ ? ConnectionNumber(display_) : -1;
}

bool X11Display::sessionIsX11()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    // XWayland also sets DISPLAY, but keys and pointer events there reach X
    // clients only, so the features would half work; report them off instead.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland")
        return false;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QGuiApplication::platformName() == QLatin1String("xcb");
    return true;
}

} // namespace pellaro::platform
