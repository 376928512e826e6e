/*
 * Uses a lock file to decide which of the user's processes runs as the first instance, and a local
 * socket to pass show requests from later starts. tryAcquire takes the lock without waiting.
 * listen works only while the lock is held; it opens the socket and emits activated for each
 * request line. A later start calls notifyPrimary instead. Without a private folder both paths are
 * empty and the process counts as first.
 */
#include "core/single_instance_guard.h"

#include "core/instance_folder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <unistd.h>

namespace {

constexpr char kActivateRequest[] = "activate\n";

} // namespace

SingleInstanceGuard::SingleInstanceGuard(QString key, QObject *parent)
    : QObject(parent)
    , key_(std::move(key))
    , folder_(InstanceFolder::path())
{
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    release();
}

QString SingleInstanceGuard::defaultKey()
{
    // The user id gives each user of the same application a separate key.
    return QStringLiteral("%1-%2").arg(QCoreApplication::applicationName()).arg(::getuid());
}

QString SingleInstanceGuard::socketPath() const
{
    return isGuarding() ? folder_ + QLatin1Char('/') + key_ + QStringLiteral(".socket") : QString();
}

QString SingleInstanceGuard::lockPath() const
{
    return isGuarding() ? folder_ + QLatin1Char('/') + key_ + QStringLiteral(".lock") : QString();
}

bool SingleInstanceGuard::tryAcquire()
{
    if (!isGuarding() || isPrimary())
        return true;
    lock_ = std::make_unique<QLockFile>(lockPath());
    // Never stale by age: a running first instance may hold it for weeks.
    lock_->setStaleLockTime(0);
    // tryLock(0) does not wait; when another process holds the lock, the object is dropped so that
    // isPrimary stays false.
    if (lock_->tryLock(0))
        return true;
    lock_.reset();
    return false;
}

bool SingleInstanceGuard::listen()
{
    if (!isPrimary())
        return false;
    if (server_ != nullptr)
        return true;
    server_ = std::make_unique<QLocalServer>();
    // Nobody but the user may connect: a request shows the user's window.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Holding the lock, any socket file left here belongs to a dead instance.
    QLocalServer::removeServer(socketPath());
    // On failure the server is dropped so a later call can try again, while the lock stays held.
    if (!server_->listen(socketPath())) {
        server_.reset();
        return false;
    }
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // Only whole requests count; anything else is ignored.
                while (socket->canReadLine()) {
                    if (socket->readLine(64) == kActivateRequest)
                        emit activated();
                }
                // More than 64 waiting bytes without a line end cannot become a request, so the
                // connection is dropped rather than buffered further.
                if (socket->bytesAvailable() > 64)
                    socket->abort();
            });
        }
    });
    return true;
}

void SingleInstanceGuard::release()
{
    // The socket closes before the lock goes, and parts already gone are skipped, so a second call
    // does nothing.
    if (server_) {
        server_->close();
        server_.reset();
    }
    if (lock_) {
        lock_->unlock();
        lock_.reset();
    }
}

bool SingleInstanceGuard::notifyPrimary(std::chrono::milliseconds timeout) const
{
    const QDeadlineTimer deadline(timeout);
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0)))) {
            socket.write(kActivateRequest);
            // The write gets at least 100 ms even when the deadline is spent, and the result tells
            // whether the request left the socket.
            const bool sent = socket.waitForBytesWritten(
                static_cast<int>(std::max<qint64>(deadline.remainingTime(), 100)));
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(100);
            return sent;
        }
        if (deadline.hasExpired())
            return false;
        // While the first instance is not yet listening the connect fails, and attempts repeat
        // every 50 ms until the deadline passes.
        QThread::msleep(50);
    }
}
