#pragma once

// Xlib's headers define macros (None, Bool, Status, KeyPress...) that clash
// with Qt, so headers only name the display type and sources include Xlib.
struct _XDisplay;

namespace pellaro::platform {

// One connection of our own to the X server.  Each facility owns its own, so
// that the events it asks for (grabbed keys, raw pointer events) arrive on a
// queue nobody else reads, independently of Qt's connection.
class X11Display {
public:
    // Opens the display named by DISPLAY when the session is X11; otherwise
    // (Wayland, no display, a non-X11 Qt platform) stays closed.
    X11Display();
    ~X11Display();
    X11Display(const X11Display &) = delete;
    X11Display &operator=(const X11Display &) = delete;

    _XDisplay *get() const { return display_; }
    explicit operator bool() const { return display_ != nullptr; }
    int fileDescriptor() const;

    // True in an X11 session: DISPLAY set, no Wayland compositor announced,
    // and, when a GUI application object exists, Qt itself runs on X11.
    // Features that need X11 report themselves unavailable otherwise.
    static bool sessionIsX11();

private:
    _XDisplay *display_ = nullptr;
};

} // namespace pellaro::platform
