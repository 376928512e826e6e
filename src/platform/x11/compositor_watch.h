#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace pellaro::platform {

class X11Display;

// Whether a compositing manager draws the windows of the X screen: by the
// window-manager convention one owns the selection _NET_WM_CM_S<screen> while
// it runs.  Without one, the clear parts of a translucent window are shown as
// black.  XFixes reports every change of the selection's owner on a connection
// of our own, so a compositor that starts or stops later is seen too.
// Outside X11 (Wayland, no display) windows are always composited: true.
class CompositorWatch final : public QObject {
    Q_OBJECT
public:
    explicit CompositorWatch(QObject *parent = nullptr);
    ~CompositorWatch() override;

    bool running() const { return running_; }

signals:
    void runningChanged(bool running);

private:
    void readEvents();
    bool ownerPresent() const;

    std::unique_ptr<X11Display> display_;
    std::unique_ptr<QSocketNotifier> notifier_;
    unsigned long selection_ = 0;
    int xfixesEventBase_ = 0;
    bool running_ = true;
};

} // namespace pellaro::platform
