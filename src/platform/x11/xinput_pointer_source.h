#pragma once

#include "platform/pointer_event_source.h"

#include <QSocketNotifier>

#include <memory>

namespace pellaro::platform {

class X11Display;

// Raw button and motion events of the master pointer, selected on the root
// window of a connection of our own.  Raw events reach the root window even
// while an application holds the pointer grabbed during its drag, and never
// disturb the application under the pointer.  XFixes reports every change of
// the PRIMARY selection's owner on the same connection, in the same order.
class XInputPointerSource final : public PointerEventSource {
    Q_OBJECT
public:
    explicit XInputPointerSource(QObject *parent = nullptr);
    ~XInputPointerSource() override;

    bool start() override;
    void stop() override;
    bool isRunning() const override { return display_ != nullptr; }

private:
    void readEvents();
    QPoint pointerPosition() const;

    std::unique_ptr<X11Display> display_;
    std::unique_ptr<QSocketNotifier> notifier_;
    int xiOpcode_ = 0;
    int xfixesEventBase_ = 0;
    bool leftDown_ = false;
};

} // namespace pellaro::platform
