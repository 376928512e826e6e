#pragma once

class QWindow;

namespace pellaro::platform {

// Shows `window` (also when minimised), raises it above the other windows and
// gives it the keyboard focus.  On X11 the window manager is asked as a pager
// would ask: a plain request from the application itself is what focus
// stealing prevention refuses while another application has the focus.
void activateWindow(QWindow *window);

} // namespace pellaro::platform
