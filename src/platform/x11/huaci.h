#pragma once

#include "platform/huaci_monitor.h"

namespace pellaro::platform {

// The process's word-selection monitor on X11 (XInput 2 raw events), made on
// first use with the application object as parent.  Call on the GUI thread.

// Stores `callback` in place of the previous one and starts watching; false
// when the desktop cannot be watched (no X11 session).
bool openHuaci(HuaciCallback callback);
void closeHuaci();

} // namespace pellaro::platform
