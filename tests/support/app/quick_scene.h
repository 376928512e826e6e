#pragma once

class QObject;
class QQuickItem;
class QString;

namespace quick_scene {

// The item named `name` in a window's scene (its objects, then its visual
// tree), or null.
QQuickItem *child(QObject *window, const char *name);

// The item named `name` under `root` in the visual tree (where the items a
// repeater or a loader makes are, having no object parent of the scene), or
// null; null for a null root.
QQuickItem *named(QQuickItem *root, const QString &name);

} // namespace quick_scene
