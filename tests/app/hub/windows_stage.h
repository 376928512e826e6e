#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

class BizDelegate;
class FakeAppInfo;
class QObject;
class QQmlEngine;
class QQuickItem;
class QWindow;
class SettingsHelper;

// The word-selection popup, the OCR window and the screenshot launcher as the
// root document makes them, on a hub and settings the test built (an unopened
// SettingsHelper keeps its defaults and writes nothing): the kit, the module
// Tobrin with those, an English application information fake with the ten
// recognition languages, and the real desktop image provider.  One per
// process (the module's singletons are registered once).
class WindowsStage {
public:
    WindowsStage(BizDelegate *hub, SettingsHelper &settings);
    ~WindowsStage();
    WindowsStage(const WindowsStage &) = delete;
    WindowsStage &operator=(const WindowsStage &) = delete;

    // Null, with `error` set, when the windows could not be made.
    QObject *create(QString *error);

    QObject *popup() const;
    QObject *ocr() const;
    QObject *launcher() const;
    // The overlay the launcher made last, or null.
    QObject *overlay() const;

private:
    std::unique_ptr<FakeAppInfo> appInfo_;
    std::unique_ptr<QQmlEngine> engine_;
    QObject *root_ = nullptr;
};

// Input as a hand makes it, through the X server (xdotool).
namespace stage_input {

bool xdotool(const QStringList &args);
// A left-button drag with a pause after the press and moves with pauses (the
// word-selection monitor needs the moves).
bool drag(QPoint from, QPoint to);
// A left click at a global position of Qt's (`window` tells the scale).
bool clickAt(QWindow *window, QPointF global);
// A left click in the middle of `item`.
bool clickItem(QQuickItem *item);
// A window as the X server has it: its place on the screen and its size, in
// the server's (device) pixels; empty when the server does not know it.
QRect xGeometry(QWindow *window);
// Whether the X server shows the window (it and its ancestors are mapped).
bool xViewable(QWindow *window);
// The item named `name` in a window's scene (its objects, then its visual
// tree), or null.
QQuickItem *child(QObject *window, const char *name);

} // namespace stage_input
