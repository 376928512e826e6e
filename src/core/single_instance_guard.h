#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

#include <QLocalServer>

// Keeps the program to one running instance per user: the first instance
// holds a lock file and listens on a local socket; a later start finds the
// lock taken, asks the first instance to show itself, and ends.
//
// The lock decides who is first (it is released by the system when its
// holder dies, so a crash leaves nothing stale); the socket only carries the
// request to show the window.
class SingleInstanceGuard : public QObject {
    Q_OBJECT
public:
    // `key` names the lock and the socket; instances with the same key
    // exclude each other.  They live in the user's private folder
    // (InstanceFolder), and the socket takes connections from the user only.
    explicit SingleInstanceGuard(QString key, QObject *parent = nullptr);
    ~SingleInstanceGuard() override;

    // "<application>-<uid>", from the application name already set.
    static QString defaultKey();

    // True when this process is now the first instance, and without a
    // private folder, where nothing can tell.  Needs no application object.
    bool tryAcquire();

    // Starts taking requests from later starts (emitted as `activated`); call
    // once the application object exists.  False when the socket cannot be
    // opened (the lock is held all the same), and without a private folder.
    bool listen();

    // Gives up the lock and the socket, so that a new process started from
    // here can become the first instance.
    void release();

    bool isPrimary() const { return lock_ != nullptr && lock_->isLocked(); }

    // False when the user has no private folder (InstanceFolder::path()):
    // there is then no lock and no socket, and every start runs on its own.
    bool isGuarding() const { return !folder_.isEmpty(); }

    // Asks the first instance to show itself.  Waits up to `timeout` for it
    // to take the request: it may still be starting.
    bool notifyPrimary(std::chrono::milliseconds timeout) const;

    // Empty without a private folder.
    QString socketPath() const;
    QString lockPath() const;

signals:
    void activated();

private:
    QString key_;
    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
};
