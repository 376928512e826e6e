#pragma once

#include <QObject>
#include <QPoint>

namespace pellaro::platform {

// The left mouse button and pointer motion anywhere on the desktop, in every
// application, and each new owner of the mouse selection (PRIMARY).
// Positions are in logical pixels with the origin at the top left of the
// desktop.
class PointerEventSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~PointerEventSource() override;

    // False when the desktop cannot be watched (no X11 session, no XInput 2.2 or
    // XFixes).
    virtual bool start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

signals:
    void leftButtonPressed(QPoint position);
    void pointerMoved();
    void leftButtonReleased(QPoint position);
    // Some application selected something (or selected again).
    void primarySelectionChanged();
};

} // namespace pellaro::platform
