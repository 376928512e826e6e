#include "quick_scene.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

namespace quick_scene {

namespace {

// Items a view makes (a repeater's, a loader's) have no object parent of the
// scene: they are found through the visual tree.
QQuickItem *findInScene(QQuickItem *root, const QString &name)
{
    for (QQuickItem *item : root->childItems()) {
        if (item->objectName() == name)
            return item;
        if (QQuickItem *found = findInScene(item, name))
            return found;
    }
    return nullptr;
}

} // namespace

QQuickItem *child(QObject *window, const char *name)
{
    auto *quick = qobject_cast<QQuickWindow *>(window);
    if (!quick)
        return nullptr;
    if (auto *item = quick->findChild<QQuickItem *>(QLatin1String(name)))
        return item;
    if (auto *item = quick->contentItem()->findChild<QQuickItem *>(QLatin1String(name)))
        return item;
    return findInScene(quick->contentItem(), QLatin1String(name));
}

} // namespace quick_scene
