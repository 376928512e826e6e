/*
 * Converts a Qt key sequence into the keysym and modifier mask an X server grab needs. The key
 * part of the single chord goes through keysymFor, which covers printable ASCII, F1 to F35 and a
 * table of special keys. Each of four Qt modifier bits maps to one X modifier bit.
 */
#include "platform/shortcut_keys.h"

#include <QChar>

#include <X11/X.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <utility>

namespace pellaro::platform {
namespace {

// An entry with 0 gets its key rejected, just like a key missing from the table.
constexpr std::array<std::pair<int, unsigned long>, 21> specialKeys { {
    { Qt::Key_Escape, XK_Escape },
    { Qt::Key_Tab, XK_Tab },
    { Qt::Key_Backspace, XK_BackSpace },
    { Qt::Key_Return, XK_Return },
    { Qt::Key_Enter, XK_KP_Enter },
    { Qt::Key_Insert, XK_Insert },
    { Qt::Key_Delete, XK_Delete },
    { Qt::Key_Pause, XK_Pause },
    { Qt::Key_Print, XK_Print },
    { Qt::Key_Home, XK_Home },
    { Qt::Key_End, XK_End },
    { Qt::Key_Left, XK_Left },
    { Qt::Key_Up, XK_Up },
    { Qt::Key_Right, XK_Right },
    { Qt::Key_Down, XK_Down },
    { Qt::Key_PageUp, XK_Prior },
    { Qt::Key_PageDown, XK_Next },
    { Qt::Key_Menu, XK_Menu },
    { Qt::Key_CapsLock, 0 },
    { Qt::Key_NumLock, 0 },
    { Qt::Key_ScrollLock, 0 },
} };

unsigned long keysymFor(int key)
{
    // Printable keys share their codes with Latin-1, which X keysyms use
    // unchanged; X names letters by their lower-case form.
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        return QChar(key).toLower().unicode();
    // Qt and X both number F1 to F35 consecutively, so F5 gives XK_F1 + 4.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return XK_F1 + static_cast<unsigned long>(key - Qt::Key_F1);
    const auto found = std::find_if(
        specialKeys.begin(), specialKeys.end(), [key](const auto &entry) { return entry.first == key; });
    return found == specialKeys.end() ? 0 : found->second;
}

} // namespace

std::optional<X11Shortcut> x11ShortcutFor(const QKeySequence &sequence)
{
    if (sequence.count() != 1)
        return std::nullopt;
    const int chord = sequence[0];
    // For Ctrl+Shift+A the chord is Key_A with Control and Shift; masking leaves 0x41, which
    // keysymFor lowers to 'a'.
    const int key = chord & ~int(Qt::KeyboardModifierMask);
    const unsigned long keysym = keysymFor(key);
    // A modifier pressed alone leaves a key code outside every range and the table, so it ends
    // here.
    if (keysym == 0)
        return std::nullopt;

    unsigned int modifiers = 0;
    if (chord & Qt::ShiftModifier)
        modifiers |= ShiftMask;
    if (chord & Qt::ControlModifier)
        modifiers |= ControlMask;
    if (chord & Qt::AltModifier)
        modifiers |= Mod1Mask;
    // For Ctrl+Shift+A the mask is ShiftMask | ControlMask, which is 5.
    if (chord & Qt::MetaModifier)
        modifiers |= Mod4Mask;
    return X11Shortcut { keysym, modifiers };
}

} // namespace pellaro::platform
