#pragma once

#include "platform/shortcut_keys.h"

#include <QObject>
#include <QString>

namespace pellaro::platform {

// System-wide key combinations: while grabbed, a combination reaches us
// instead of the focused application.
class ShortcutGrabber : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ShortcutGrabber() override;

    // A handle (> 0) for the grabbed combination, or 0 with `error` set when it
    // cannot be had (another client holds it, the key is not on the keyboard,
    // no X11 session).
    virtual int grab(const X11Shortcut &shortcut, QString *error) = 0;
    virtual void ungrab(int handle) = 0;

signals:
    // Once per press of a grabbed combination (held keys do not repeat it).
    void activated(int handle);
};

} // namespace pellaro::platform
