#pragma once

#include <QObject>

class QWindow;

// WindowHelper (Tobrin.Kit singleton): window operations QML cannot reach.
// startSystemMove() hands a drag to the window manager, so frameless windows
// move like framed ones.  showWithoutActivating() shows a window without
// asking the window manager for the focus, for windows that show text while
// another program is typed into.  closeDialog() closes a dialog window, modal
// or not, without touching the window manager's frame of it once it is gone.
class WindowHelper : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE bool startSystemMove(QWindow *window) const;
    Q_INVOKABLE void showWithoutActivating(QWindow *window) const;
    Q_INVOKABLE void closeDialog(QWindow *window) const;
};
