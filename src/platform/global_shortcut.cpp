/*
 * Wraps one grab on a ShortcutGrabber. setRegistered converts the key sequence to an X11
 * combination and asks the grabber for a handle. The grabber's activated signal is shared by all
 * shortcuts and is filtered down to this handle. A nonzero handle_ is the registered state, and
 * destruction ungrabs it.
 */
#include "platform/global_shortcut.h"

#include "platform/shortcut_grabber.h"
#include "platform/shortcut_keys.h"
#include "platform/x11/x11_shortcut_grabber.h"

#include <QCoreApplication>
#include <QDebug>

namespace pellaro::platform {

GlobalShortcut::GlobalShortcut(const QKeySequence &sequence, QObject *parent, ShortcutGrabber *grabber)
    : QObject(parent)
    , sequence_(sequence)
    , grabber_(grabber ? grabber : X11ShortcutGrabber::instance())
{
    // With no grabber nothing is connected, and registering fails with "no shortcut service".
    if (grabber_)
        connect(grabber_, &ShortcutGrabber::activated, this, &GlobalShortcut::onGrabberActivated);
}

GlobalShortcut::~GlobalShortcut()
{
    setRegistered(false);
}

bool GlobalShortcut::setRegistered(bool registered)
{
    if (registered == isRegistered())
        return true;
    if (!registered) {
        // The QPointer is null once the grabber is gone; the handle is then just forgotten.
        if (ShortcutGrabber *grabber = grabber_.data())
            grabber->ungrab(handle_);
        handle_ = 0;
        return true;
    }

    QString error;
    const auto combination = x11ShortcutFor(sequence_);
    if (!combination)
        error = QStringLiteral("not a valid combination");
    else if (ShortcutGrabber *grabber = grabber_.data())
        handle_ = grabber->grab(*combination, &error);
    else
        error = QStringLiteral("no shortcut service");
    // An invalid combination and a failed grab both leave handle_ at 0, so both end here with the
    // warning.
    if (handle_ == 0) {
        qWarning().noquote() << QCoreApplication::translate("QHotkey", "Failed to register %1. Error: %2")
                                    .arg(sequence_.toString(QKeySequence::NativeText), error);
        return false;
    }
    return true;
}

void GlobalShortcut::onGrabberActivated(int handle)
{
    // Zero is never a live handle, so an unregistered shortcut ignores every activation.
    if (handle != 0 && handle == handle_)
        emit activated();
}

} // namespace pellaro::platform
