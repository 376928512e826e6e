/*
 * Swallows BadWindow errors of TranslateCoordinates among Qt's native xcb events and lets every
 * other event through; install() attaches one static filter once.
 */
#include "platform/x11/stale_window_error_filter.h"

#include "platform/x11/x11_display.h"

#include <QCoreApplication>

#include <xcb/xcb.h>
#include <xcb/xproto.h>

namespace pellaro::platform {

bool StaleWindowErrorFilter::nativeEventFilter(const QByteArray &eventType, void *message, long *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // An error is an event whose response type is 0.
    if (event->response_type != 0)
        return false;
    const auto *error = static_cast<const xcb_generic_error_t *>(message);
    // Returning true drops the error before Qt's plugin prints it.
    return error->error_code == XCB_WINDOW && error->major_code == XCB_TRANSLATE_COORDINATES;
}

void StaleWindowErrorFilter::install()
{
    static StaleWindowErrorFilter filter;
    static bool installed = false;
    // A call before the application object exists, or outside X11, leaves installed false, so a
    // later call can still install.
    if (installed || !QCoreApplication::instance() || !X11Display::sessionIsX11())
        return;
    installed = true;
    QCoreApplication::instance()->installNativeEventFilter(&filter);
}

} // namespace pellaro::platform
