#pragma once

class QObject;
class QQuickItem;

namespace quick_scene {

// The item named `name` in a window's scene (its objects, then its visual
// tree), or null.
QQuickItem *child(QObject *window, const char *name);

} // namespace quick_scene
