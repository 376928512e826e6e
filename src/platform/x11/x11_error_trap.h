#pragma once

struct _XDisplay;

namespace pellaro::platform {

// Catches the X protocol errors of a short stretch of requests (a key grab the
// server refuses with BadAccess, for example) instead of letting Xlib's default
// handler end the process.  Only for the GUI thread; traps do not nest.
class X11ErrorTrap {
public:
    explicit X11ErrorTrap(_XDisplay *display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap &) = delete;
    X11ErrorTrap &operator=(const X11ErrorTrap &) = delete;

    // Waits for the server to answer every request made so far and returns the
    // first error code seen since the trap was set (0: none).  The trap stays.
    int sync();

private:
    _XDisplay *display_;
};

} // namespace pellaro::platform
