/*
 * Swaps Xlib's process-wide error handler for one that keeps the first error code, between syncs
 * that fence off the trapped requests.
 */
#include "platform/x11/x11_error_trap.h"

#include <X11/Xlib.h>

namespace pellaro::platform {
namespace {

int firstError = 0;

int recordError(Display *, XErrorEvent *event)
{
    if (firstError == 0)
        firstError = event->error_code;
    return 0;
}

XErrorHandler previousHandler = nullptr;

} // namespace

X11ErrorTrap::X11ErrorTrap(_XDisplay *display)
    : display_(display)
{
    // Syncing first lets errors of earlier requests reach the previous handler, not this trap.
    XSync(display_, False);
    firstError = 0;
    previousHandler = XSetErrorHandler(recordError);
}

X11ErrorTrap::~X11ErrorTrap()
{
    XSync(display_, False);
    XSetErrorHandler(previousHandler);
    previousHandler = nullptr;
}

int X11ErrorTrap::sync()
{
    XSync(display_, False);
    return firstError;
}

} // namespace pellaro::platform
