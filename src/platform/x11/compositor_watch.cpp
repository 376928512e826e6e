/*
 * Tracks whether a compositing manager runs by watching the owner of the EWMH _NET_WM_CM_Sn
 * selection for the default screen, on its own X connection. Ownership is read once at
 * construction. With XFixes, owner changes arrive as events on that connection's socket;
 * readEvents drains them and emits runningChanged only when the state flips. Without XFixes the
 * first reading stays.
 */
#include "platform/x11/compositor_watch.h"

#include "platform/x11/x11_display.h"

#include <QByteArray>
#include <QSocketNotifier>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace pellaro::platform {

CompositorWatch::CompositorWatch(QObject *parent)
    : QObject(parent)
    , display_(std::make_unique<X11Display>())
{
    if (!*display_)
        return;
    Display *dpy = display_->get();
    // Screen 0 gives "_NET_WM_CM_S0".
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(dpy));
    selection_ = XInternAtom(dpy, name.constData(), False);
    int fixesError = 0;
    if (XFixesQueryExtension(dpy, &xfixesEventBase_, &fixesError)) {
        // Selected before the first read, so no change falls between the two.
        XFixesSelectSelectionInput(dpy, DefaultRootWindow(dpy), selection_,
            XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask
                | XFixesSelectionClientCloseNotifyMask);
        // The notifier fires when the connection's socket has data; readEvents then drains every
        // queued event.
        notifier_ = std::make_unique<QSocketNotifier>(display_->fileDescriptor(), QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, &CompositorWatch::readEvents);
    }
    running_ = ownerPresent();
}

CompositorWatch::~CompositorWatch() = default;

bool CompositorWatch::ownerPresent() const
{
    return XGetSelectionOwner(display_->get(), selection_) != None;
}

void CompositorWatch::readEvents()
{
    Display *dpy = display_->get();
    bool running = running_;
    // Each event tells the owner it leaves behind, so the last one holds.
    while (XPending(dpy) > 0) {
        XEvent event;
        XNextEvent(dpy, &event);
        if (event.type != xfixesEventBase_ + XFixesSelectionNotify)
            continue;
        const auto *notify = reinterpret_cast<const XFixesSelectionNotifyEvent *>(&event);
        if (notify->selection != selection_)
            continue;
        // An owner set to None, a destroyed owner window or a closed owner client all read as not
        // running.
        running = notify->subtype == XFixesSetSelectionOwnerNotify && notify->owner != None;
    }
    // Several changes that end where they began emit nothing.
    if (running == running_)
        return;
    running_ = running;
    emit runningChanged(running_);
}

} // namespace pellaro::platform
