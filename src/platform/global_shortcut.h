#pragma once

#include <QKeySequence>
#include <QObject>
#include <QPointer>

namespace pellaro::platform {

class ShortcutGrabber;

// A system-wide shortcut: while registered, each press of its combination
// emits `activated`, whichever application has the focus.
class GlobalShortcut : public QObject {
    Q_OBJECT
public:
    // `grabber` null: the process's X11 grabber.
    explicit GlobalShortcut(
        const QKeySequence &sequence, QObject *parent = nullptr, ShortcutGrabber *grabber = nullptr);
    ~GlobalShortcut() override;

    QKeySequence shortcut() const { return sequence_; }
    bool isRegistered() const { return handle_ != 0; }

    // True when the shortcut is in the wanted state afterwards.  Registering
    // fails for a combination another application holds or that is not valid.
    bool setRegistered(bool registered);

signals:
    void activated();

private:
    void onGrabberActivated(int handle);

    QKeySequence sequence_;
    QPointer<ShortcutGrabber> grabber_;
    int handle_ = 0;
};

} // namespace pellaro::platform
