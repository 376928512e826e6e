/*
 * start() opens a dedicated X connection, requires XInput 2.2 and XFixes, and selects raw button
 * and motion events plus PRIMARY owner changes on the root window; readEvents then drains that
 * connection whenever its socket is readable. A left press, motion while it is held, and its
 * release become the three pointer signals, with positions in logical pixels.
 */
#include "platform/x11/xinput_pointer_source.h"

#include "platform/x11/x11_display.h"

#include <QGuiApplication>
#include <QScreen>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xfixes.h>

#include <cmath>

namespace pellaro::platform {

XInputPointerSource::XInputPointerSource(QObject *parent)
    : PointerEventSource(parent)
{
}

XInputPointerSource::~XInputPointerSource()
{
    stop();
}

bool XInputPointerSource::start()
{
    // Already running: a second start changes nothing.
    if (display_)
        return true;
    auto display = std::make_unique<X11Display>();
    // The connection stays in a local until every check passes; on any false return it closes with
    // the unique_ptr and the source stays stopped.
    if (!*display)
        return false;
    Display *dpy = display->get();
    int event = 0, error = 0;
    if (!XQueryExtension(dpy, "XInputExtension", &xiOpcode_, &event, &error))
        return false;
    // 2.2 makes the server send raw events to the root window even while
    // another client has the pointer grabbed.
    int major = 2, minor = 2;
    // The call rewrites major and minor, so the returned version is checked again against 2.2.
    if (XIQueryVersion(dpy, &major, &minor) != Success || major < 2 || (major == 2 && minor < 2))
        return false;

    int fixesError = 0;
    if (!XFixesQueryExtension(dpy, &xfixesEventBase_, &fixesError))
        return false;

    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    XISetMask(bits, XI_RawMotion);
    XIEventMask mask { XIAllMasterDevices, int(sizeof(bits)), bits };
    XISelectEvents(dpy, DefaultRootWindow(dpy), &mask, 1);
    XFixesSelectSelectionInput(dpy, DefaultRootWindow(dpy), XA_PRIMARY, XFixesSetSelectionOwnerNotifyMask);
    XSync(dpy, False);

    // Resetting here means a press seen before this start cannot make a later release count.
    display_ = std::move(display);
    leftDown_ = false;
    notifier_ = std::make_unique<QSocketNotifier>(display_->fileDescriptor(), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &XInputPointerSource::readEvents);
    return true;
}

void XInputPointerSource::stop()
{
    // The notifier goes first because it watches the descriptor of the connection closed next.
    notifier_.reset();
    display_.reset();
    leftDown_ = false;
}

QPoint XInputPointerSource::pointerPosition() const
{
    // Only called from readEvents while display_ is set.
    Display *dpy = display_->get();
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &rootX, &rootY, &winX, &winY, &mask);
    // X reports device pixels; the rest of the application places windows in
    // logical ones.
    qreal ratio = 1.0;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) && QGuiApplication::primaryScreen())
        ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    if (ratio <= 0)
        ratio = 1.0;
    // For example rootX 1500 at ratio 2 gives 750; the primary screen's ratio is used whatever
    // screen the pointer is on.
    return QPoint(int(std::trunc(rootX / ratio)), int(std::trunc(rootY / ratio)));
}

void XInputPointerSource::readEvents()
{
    // Signals may stop the source; keep the loop on a display that stays.
    while (display_ && XPending(display_->get()) > 0) {
        Display *dpy = display_->get();
        XEvent event;
        XNextEvent(dpy, &event);
        if (event.type == xfixesEventBase_ + XFixesSelectionNotify) {
            emit primarySelectionChanged();
            continue;
        }
        XGenericEventCookie *cookie = &event.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != xiOpcode_ || !XGetEventData(dpy, cookie))
            continue;
        const int type = cookie->evtype;
        const int button = type == XI_RawMotion ? 0 : static_cast<XIRawEvent *>(cookie->data)->detail;
        // The cookie data is freed right after detail is read; nothing below uses it.
        XFreeEventData(dpy, cookie);

        if (type == XI_RawButtonPress && button == Button1) {
            leftDown_ = true;
            emit leftButtonPressed(pointerPosition());
        } else if (type == XI_RawButtonRelease && button == Button1 && leftDown_) {
            leftDown_ = false;
            emit leftButtonReleased(pointerPosition());
        } else if (type == XI_RawMotion && leftDown_) {
            emit pointerMoved();
        }
    }
}

} // namespace pellaro::platform
