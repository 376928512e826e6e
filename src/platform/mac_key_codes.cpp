/*
 * Translates the application's macOS-style key codes and modifier flags into X keysyms. A fixed
 * table looks up the key, then each modifier flag adds at most one X modifier keysym, in a fixed
 * order.
 */
#include "platform/mac_key_codes.h"

#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <utility>

namespace pellaro::platform {
namespace {

// Virtual key codes of the ANSI layout (their positions, not their letters).
constexpr std::array<std::pair<quint16, unsigned long>, 51> keyTable { {
    { 0x00, XK_a },
    { 0x01, XK_s },
    { 0x02, XK_d },
    { 0x03, XK_f },
    { 0x04, XK_h },
    { 0x05, XK_g },
    { 0x06, XK_z },
    { 0x07, XK_x },
    { 0x08, XK_c },
    { 0x09, XK_v },
    { 0x0B, XK_b },
    { 0x0C, XK_q },
    { 0x0D, XK_w },
    { 0x0E, XK_e },
    { 0x0F, XK_r },
    { 0x10, XK_y },
    { 0x11, XK_t },
    { 0x12, XK_1 },
    { 0x13, XK_2 },
    { 0x14, XK_3 },
    { 0x15, XK_4 },
    { 0x16, XK_6 },
    { 0x17, XK_5 },
    { 0x18, XK_equal },
    { 0x19, XK_9 },
    { 0x1A, XK_7 },
    { 0x1B, XK_minus },
    { 0x1C, XK_8 },
    { 0x1D, XK_0 },
    { 0x1E, XK_bracketright },
    { 0x1F, XK_o },
    { 0x20, XK_u },
    { 0x21, XK_bracketleft },
    { 0x22, XK_i },
    { 0x23, XK_p },
    { 0x24, XK_Return },
    { 0x25, XK_l },
    { 0x26, XK_j },
    { 0x27, XK_apostrophe },
    { 0x28, XK_k },
    { 0x29, XK_semicolon },
    { 0x2A, XK_backslash },
    { 0x2B, XK_comma },
    { 0x2C, XK_slash },
    { 0x2D, XK_n },
    { 0x2E, XK_m },
    { 0x2F, XK_period },
    { 0x30, XK_Tab },
    { 0x31, XK_space },
    { 0x32, XK_grave },
    { 0x33, XK_BackSpace },
} };

} // namespace

std::optional<X11KeyStroke> x11KeyStroke(quint16 keyCode, quint64 flags)
{
    unsigned long keysym = 0;
    // Escape is the one code handled outside the table.
    if (keyCode == 0x35) {
        keysym = XK_Escape;
    } else {
        // This is a linear search over 51 entries; codes absent from the table, such as 0x0A, give
        // nothing.
        const auto found = std::find_if(keyTable.begin(), keyTable.end(),
            [keyCode](const auto &entry) { return entry.first == keyCode; });
        if (found == keyTable.end())
            return std::nullopt;
        keysym = found->second;
    }

    X11KeyStroke stroke { keysym, {} };
    // Either flag adds a single Control_L, so Control and Command together (0x140000) hold Control
    // once, and V with Command gives Control+V.
    if (flags & (mac_key::FlagControl | mac_key::FlagCommand))
        stroke.modifiers.push_back(XK_Control_L);
    // Modifiers are pushed as Control, Shift, Alt; Shift with Option gives Shift_L then Alt_L.
    if (flags & mac_key::FlagShift)
        stroke.modifiers.push_back(XK_Shift_L);
    if (flags & mac_key::FlagOption)
        stroke.modifiers.push_back(XK_Alt_L);
    // Flag bits other than these four are ignored.
    return stroke;
}

} // namespace pellaro::platform
