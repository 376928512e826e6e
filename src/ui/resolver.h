#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QQmlEngine;

// Resolver (Tobrin.Kit singleton): turns an address relative to the engine's
// base URL into a full one, e.g. Resolver.toUrl("res/MainWindow.qml") with
// the base "qrc:/qt/qml/Tobrin/".  Unlike Qt.resolvedUrl it does not depend
// on the file that calls it, so routes and icons can be written once.
class Resolver : public QObject {
    Q_OBJECT
public:
    explicit Resolver(QQmlEngine *engine, QObject *parent = nullptr);

    Q_INVOKABLE QUrl toUrl(const QString &address) const;
    // The folder holding a local file, as a file URL (QUrl::fromLocalFile,
    // so spaces and other characters are encoded); empty for an empty path.
    Q_INVOKABLE QUrl folderUrl(const QString &filePath) const;

private:
    QPointer<QQmlEngine> m_engine;
};
