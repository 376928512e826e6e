#pragma once

#include <QObject>

class QRectF;
class QWindow;

namespace pellaro::platform {
class CompositorWatch;
}

// WindowHelper (Tobrin.Kit singleton): window operations QML cannot reach.
// startSystemMove() hands a drag to the window manager, so frameless windows
// move like framed ones.  showWithoutActivating() shows a window without
// asking the window manager for the focus, for windows that show text while
// another program is typed into.  closeDialog() closes a dialog window, modal
// or not, without touching the window manager's frame of it once it is gone.
// layOut() brings a hidden window's content to its final size, so that it can
// be placed before it is shown.  `compositing` tells whether the clear parts
// of a translucent window show what lies below it; without a compositor (many
// X11 desktops) they show black.  setShape() limits a window to a rectangle of
// its own (what it draws and takes clicks in; the desktop below shows
// elsewhere), and an empty rectangle gives it its whole area again.
class WindowHelper : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool compositing READ compositing NOTIFY compositingChanged)
public:
    explicit WindowHelper(QObject *parent = nullptr);
    ~WindowHelper() override;

    bool compositing() const;

    Q_INVOKABLE bool startSystemMove(QWindow *window) const;
    Q_INVOKABLE void showWithoutActivating(QWindow *window) const;
    Q_INVOKABLE void closeDialog(QWindow *window) const;
    Q_INVOKABLE void layOut(QWindow *window) const;
    Q_INVOKABLE void setShape(QWindow *window, const QRectF &area) const;

signals:
    void compositingChanged();

private:
    pellaro::platform::CompositorWatch *compositor_;
};
