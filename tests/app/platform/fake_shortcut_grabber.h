/*
 * In-memory shortcut grabber. grab refuses anything equal to an entry in taken and otherwise
 * stores it under a new handle; press emits activated for the matching handle.
 */
#pragma once

#include "platform/shortcut_grabber.h"

#include <map>
#include <vector>

// Grabs in memory; combinations listed in `taken` belong to "another client".
class FakeShortcutGrabber final : public pellaro::platform::ShortcutGrabber {
public:
    std::vector<pellaro::platform::X11Shortcut> taken;
    std::map<int, pellaro::platform::X11Shortcut> grabbed;

    int grab(const pellaro::platform::X11Shortcut &shortcut, QString *error) override
    {
        for (const auto &other : taken) {
            if (other == shortcut) {
                *error = QStringLiteral("taken");
                // 0 marks a refusal; handles start at 1, so 0 never names a grab.
                return 0;
            }
        }
        grabbed[next_] = shortcut;
        return next_++;
    }
    void ungrab(int handle) override { grabbed.erase(handle); }

    // Simulates a press of a grabbed combination.
    void press(const pellaro::platform::X11Shortcut &shortcut)
    {
        // The map is ordered, so if one combination was grabbed twice the lowest handle fires; a
        // combination not grabbed emits nothing.
        for (const auto &[handle, grabbedShortcut] : grabbed) {
            if (grabbedShortcut == shortcut) {
                emit activated(handle);
                return;
            }
        }
    }

private:
    int next_ = 1;
};
