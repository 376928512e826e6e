/*
 * Out-of-line destructor for the abstract system-wide shortcut grabber.
 */
#include "platform/shortcut_grabber.h"

namespace pellaro::platform {

ShortcutGrabber::~ShortcutGrabber() = default;

} // namespace pellaro::platform
