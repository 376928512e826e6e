#include "ui/single_instance.h"

#include "core/instance_folder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QLocalSocket>

#include <unistd.h>

namespace {
constexpr int kConnectTimeoutMs = 500;
const QByteArray kActivate = QByteArrayLiteral("activate\n");
} // namespace

SingleInstance::SingleInstance(QObject *parent)
    : QObject(parent)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = m_server.nextPendingConnection()) {
            // The request may already be buffered, or the peer already gone,
            // when the connection is taken; look at it on every occasion.
            auto handle = [this, peer] {
                if (peer->property("handled").toBool() || !peer->canReadLine())
                    return;
                peer->setProperty("handled", true);
                // Only a whole request counts; anything else is dropped.
                if (peer->readLine(64) == kActivate)
                    emit activated();
                peer->disconnectFromServer();
            };
            connect(peer, &QLocalSocket::readyRead, this, handle);
            connect(peer, &QLocalSocket::disconnected, this, [peer, handle] {
                handle();
                peer->deleteLater();
            });
            handle();
        }
    });
}

void SingleInstance::setAppId(const QString &appId)
{
    if (appId == m_appId)
        return;
    m_appId = appId;
    emit appIdChanged();
    start();
}

void SingleInstance::setSingleInstance(bool on)
{
    if (on == m_singleInstance)
        return;
    m_singleInstance = on;
    emit singleInstanceChanged();
    start();
}

void SingleInstance::componentComplete()
{
    m_complete = true;
    start();
}

QString SingleInstance::socketName() const
{
    // A hash keeps the name short and free of path characters whatever the id.
    // The socket lives in the user's private folder (mode 0700): another
    // user's process neither reaches it nor stumbles over its name.  The user
    // id in the name keeps users apart should that folder be a shared one.
    const QByteArray hash = QCryptographicHash::hash(m_appId.toUtf8(), QCryptographicHash::Sha256).toHex();
    return InstanceFolder::path()
        + QStringLiteral("/pellaro-%1-%2").arg(QString::fromLatin1(hash.left(32))).arg(::geteuid());
}

void SingleInstance::start()
{
    if (!m_complete || !m_singleInstance || m_appId.isEmpty() || m_server.isListening())
        return;
    const QString name = socketName();
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(kConnectTimeoutMs)) {
        probe.write(kActivate);
        probe.waitForBytesWritten(kConnectTimeoutMs);
        probe.disconnectFromServer();
        m_primary = false;
        emit primaryChanged();
        if (m_exitWhenRunning)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        return;
    }
    // Nobody answered: a socket file left by a crashed process is stale.
    QLocalServer::removeServer(name);
    if (!m_server.listen(name))
        qWarning() << "SingleInstance: cannot listen:" << m_server.errorString();
}
