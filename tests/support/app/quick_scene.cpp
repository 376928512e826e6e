/*
 * Finds a scene item by object name. It looks first through the QObject children of the window and
 * its content item, then walks the visual tree for items that have no such parent.
 */
#include "quick_scene.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

namespace quick_scene {

QQuickItem *named(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    for (QQuickItem *item : root->childItems()) {
        if (item->objectName() == name)
            return item;
        // Depth first: a child's whole subtree is searched before its next sibling.
        if (QQuickItem *found = named(item, name))
            return found;
    }
    return nullptr;
}

QQuickItem *child(QObject *window, const char *name)
{
    auto *quick = qobject_cast<QQuickWindow *>(window);
    if (!quick)
        return nullptr;
    if (auto *item = quick->findChild<QQuickItem *>(QLatin1String(name)))
        return item;
    if (auto *item = quick->contentItem()->findChild<QQuickItem *>(QLatin1String(name)))
        return item;
    return named(quick->contentItem(), QLatin1String(name));
}

} // namespace quick_scene
