#pragma once

#include <QObject>

class QWindow;

// WindowHelper (Tobrin.Kit singleton): window operations QML cannot reach.
// startSystemMove() hands a drag to the window manager, so frameless windows
// move like framed ones.
class WindowHelper : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE bool startSystemMove(QWindow *window) const;
};
