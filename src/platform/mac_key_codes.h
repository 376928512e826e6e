#pragma once

#include <QtGlobal>

#include <optional>
#include <vector>

namespace pellaro::platform {

// The rest of the application names keys as macOS does: virtual key codes of
// the ANSI layout (key positions) and modifier flags.
namespace mac_key {
inline constexpr quint16 C = 8;
inline constexpr quint16 V = 9;
inline constexpr quint64 FlagShift = 0x20000;
inline constexpr quint64 FlagControl = 0x40000;
inline constexpr quint64 FlagOption = 0x80000;
inline constexpr quint64 FlagCommand = 0x100000;
} // namespace mac_key

// One key with the modifier keys to hold around it, as X keysyms.
struct X11KeyStroke {
    unsigned long keysym = 0;
    std::vector<unsigned long> modifiers; // pressed in this order, released in reverse

    bool operator==(const X11KeyStroke &) const = default;
};

// Maps a virtual key code and modifier flags to X keysyms.  Command becomes
// Control, the paste and copy modifier of X11 applications; Control and
// Command together still hold Control once.  Unknown key codes give nothing.
std::optional<X11KeyStroke> x11KeyStroke(quint16 keyCode, quint64 flags);

} // namespace pellaro::platform
