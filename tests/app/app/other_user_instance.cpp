// Another local user's running instance, as the program's single-instance
// guard would meet it: started as root, it becomes the user `uid` (its group
// too, no other groups) and in each folder given (made, open to all, when
// missing) holds the lock "<key>.lock" and listens on "<key>.socket", which
// every user may reach.  It prints "ready" once all of them are up, then
// "request <socket>" for every connection, until it is ended.
//
//   other_user_instance <uid> <key> <folder>...
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLockFile>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kOpenToAll = 0777;

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <uid> <key> <folder>...\n", argv[0]);
        return 2;
    }
    const auto uid = static_cast<uid_t>(std::stoul(argv[1]));
    if (::geteuid() != uid
        && (::setgroups(0, nullptr) != 0 || ::setgid(static_cast<gid_t>(uid)) != 0 || ::setuid(uid) != 0)) {
        std::perror("other_user_instance: cannot become the other user");
        return 3;
    }
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString key = QString::fromLocal8Bit(argv[2]);
    std::vector<std::unique_ptr<QLockFile>> locks;
    std::vector<std::unique_ptr<QLocalServer>> servers;
    for (int i = 3; i < argc; ++i) {
        const QString folder = QFile::decodeName(argv[i]);
        if (!QFileInfo::exists(folder)
            && (!QDir().mkpath(folder) || ::chmod(QFile::encodeName(folder).constData(), kOpenToAll) != 0)) {
            std::fprintf(stderr, "other_user_instance: cannot make %s\n", argv[i]);
            return 4;
        }
        auto &lock = locks.emplace_back(std::make_unique<QLockFile>(folder + '/' + key + ".lock"));
        lock->setStaleLockTime(0);
        auto &server = servers.emplace_back(std::make_unique<QLocalServer>());
        server->setSocketOptions(QLocalServer::WorldAccessOption);
        if (!lock->tryLock(0) || !server->listen(folder + '/' + key + ".socket")) {
            std::fprintf(stderr, "other_user_instance: cannot hold the lock and socket in %s\n", argv[i]);
            return 4;
        }
        QLocalServer *listening = server.get();
        QObject::connect(listening, &QLocalServer::newConnection, listening, [listening, &out] {
            while (listening->nextPendingConnection() != nullptr)
                out << "request " << listening->fullServerName() << Qt::endl;
        });
    }
    out << "ready" << Qt::endl;
    return QCoreApplication::exec();
}
