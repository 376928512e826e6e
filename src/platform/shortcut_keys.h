#pragma once

#include <QKeySequence>

#include <optional>

namespace pellaro::platform {

// A key combination as the X server grabs it: one keysym and the core
// modifier mask (Shift 1, Control 4, Alt as Mod1 8, Super as Mod4 64).
struct X11Shortcut {
    unsigned long keysym = 0;
    unsigned int modifiers = 0;

    bool operator==(const X11Shortcut &) const = default;
};

// The combination of a one-chord key sequence; nothing for an empty sequence,
// several chords, a modifier alone or a key X11 has no keysym for.
std::optional<X11Shortcut> x11ShortcutFor(const QKeySequence &sequence);

} // namespace pellaro::platform
