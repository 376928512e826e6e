/*
 * Resolves QML addresses against the engine's base URL, or leaves them as given once the engine is
 * gone, and gives a local file's folder as a file URL.
 */
#include "ui/resolver.h"

#include <QFileInfo>
#include <QQmlEngine>

Resolver::Resolver(QQmlEngine *engine, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
{
}

QUrl Resolver::toUrl(const QString &address) const
{
    const QUrl relative(address);
    return m_engine ? m_engine->baseUrl().resolved(relative) : relative;
}

QUrl Resolver::folderUrl(const QString &filePath) const
{
    if (filePath.isEmpty())
        return {};
    return QUrl::fromLocalFile(QFileInfo(filePath).absolutePath());
}
