#include "core/instance_folder.h"
#include "core/single_instance_guard.h"
#include "second_user.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The permission bits of a path, links not followed; -1 when it is missing.
int modeOf(const QString &path)
{
    struct stat info { };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 07777);
}

constexpr int kPrivateMode = 0700;
constexpr uid_t kOtherUser = second_user::kUid;

// What stands at "pellaro-<uid>" in the shared folder before the start.
enum class Before { Nothing, OwnOpenFolder, File, LinkToFolder, OtherUsersFolder };

// What stands at "pellaro-runtime" in a cache folder that others may write.
enum class InCache { File, LinkToFolder, OtherUsersFolder };

// The name Qt gives its fallback runtime folder after.
QString userName()
{
    const passwd *entry = ::getpwuid(::geteuid());
    return entry != nullptr ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

// Makes `path` as `what` says; false when this user cannot.
bool plant(const QString &path, InCache what, const QString &elsewhere)
{
    const QByteArray native = QFile::encodeName(path);
    switch (what) {
    case InCache::File:
        return QFile(path).open(QIODevice::WriteOnly);
    case InCache::LinkToFolder:
        return QDir().mkdir(elsewhere) && QFile::link(elsewhere, path);
    case InCache::OtherUsersFolder:
        return ::geteuid() == 0 && QDir().mkdir(path)
            && ::chown(native.constData(), kOtherUser, second_user::kGid) == 0
            && ::chmod(native.constData(), 0777) == 0;
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(Before)
Q_DECLARE_METATYPE(InCache)

// Without a runtime folder (no XDG_RUNTIME_DIR, and Qt's fallback for it
// unusable: a file stands where it would make its folder, as unusable as
// another user's folder), the lock and the socket must not land in the
// shared temporary folder where any local user can take their names.
class InstanceFolderTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void runtimeFolderFirst();
    void fallback_data();
    void fallback();
    void withoutCacheFolder_data();
    void withoutCacheFolder();
    void otherUsersNamesInTheTemporaryFolderDoNotMatter();
    void socketIsForTheUserOnly();

private:
    QString tempFallback() const;
    QString cacheFallback() const;

    std::unique_ptr<QTemporaryDir> shared_;
    std::unique_ptr<QTemporaryDir> home_;
    QByteArray oldRuntime_;
    QByteArray oldTmp_;
    QByteArray oldHome_;
    QByteArray oldCache_;
};

void InstanceFolderTest::init()
{
    oldRuntime_ = qgetenv("XDG_RUNTIME_DIR");
    oldTmp_ = qgetenv("TMPDIR");
    oldHome_ = qgetenv("HOME");
    oldCache_ = qgetenv("XDG_CACHE_HOME");
    shared_ = std::make_unique<QTemporaryDir>();
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(shared_->isValid());
    QVERIFY(home_->isValid());
    // Shared like /tmp: everybody may write, the sticky bit keeps names apart.
    QVERIFY(::chmod(QFile::encodeName(shared_->path()).constData(), 01777) == 0);
    qunsetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_CACHE_HOME");
    qputenv("TMPDIR", shared_->path().toUtf8());
    qputenv("HOME", home_->path().toUtf8());
    // Qt's fallback for the runtime folder, taken.
    QFile blocker(shared_->filePath(QStringLiteral("runtime-") + userName()));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    QVERIFY(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).isEmpty());
}

void InstanceFolderTest::cleanup()
{
    auto restore = [](const char *name, const QByteArray &value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore("XDG_RUNTIME_DIR", oldRuntime_);
    restore("TMPDIR", oldTmp_);
    restore("HOME", oldHome_);
    restore("XDG_CACHE_HOME", oldCache_);
    shared_.reset();
    home_.reset();
}

QString InstanceFolderTest::tempFallback() const
{
    return shared_->filePath(QStringLiteral("pellaro-%1").arg(::geteuid()));
}

QString InstanceFolderTest::cacheFallback() const
{
    return home_->filePath(QStringLiteral(".cache/pellaro-runtime"));
}

void InstanceFolderTest::runtimeFolderFirst()
{
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QVERIFY(::chmod(QFile::encodeName(runtime.path()).constData(), kPrivateMode) == 0);
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    QCOMPARE(InstanceFolder::path(), runtime.path());
    QVERIFY(!QFileInfo::exists(tempFallback()));
}

// Whatever stands under the name the program once took in the shared
// folder, the folder is "pellaro-runtime" in the user's cache folder.
void InstanceFolderTest::fallback_data()
{
    QTest::addColumn<Before>("before");
    QTest::newRow("nothing") << Before::Nothing;
    QTest::newRow("a folder of the user's, open to all") << Before::OwnOpenFolder;
    QTest::newRow("a file") << Before::File;
    QTest::newRow("a link to a folder") << Before::LinkToFolder;
    QTest::newRow("another user's folder") << Before::OtherUsersFolder;
}

void InstanceFolderTest::fallback()
{
    QFETCH(Before, before);
    const QString planted = tempFallback();
    const QByteArray native = QFile::encodeName(planted);
    switch (before) {
    case Before::Nothing:
        break;
    case Before::OwnOpenFolder:
        QVERIFY(QDir().mkdir(planted));
        QCOMPARE(::chmod(native.constData(), 0777), 0);
        break;
    case Before::File:
        QVERIFY(QFile(planted).open(QIODevice::WriteOnly));
        break;
    case Before::LinkToFolder:
        QVERIFY(QDir().mkdir(shared_->filePath("elsewhere")));
        QVERIFY(QFile::link(shared_->filePath("elsewhere"), planted));
        break;
    case Before::OtherUsersFolder:
        if (::geteuid() != 0)
            QSKIP("only root can make a folder of another user");
        QVERIFY(QDir().mkdir(planted));
        QCOMPARE(::chown(native.constData(), kOtherUser, second_user::kGid), 0);
        QCOMPARE(::chmod(native.constData(), 0777), 0);
        break;
    }
    const int plantedMode = modeOf(planted);
    const QString folder = InstanceFolder::path();
    QCOMPARE(folder, cacheFallback());
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(!QFileInfo(folder).isSymLink());
    QCOMPARE(QFileInfo(folder).ownerId(), ::geteuid());
    QCOMPARE(modeOf(folder), kPrivateMode);
    // What stands in the shared folder is left as it was.
    QCOMPARE(modeOf(planted), plantedMode);
}

// Without a runtime folder and without a cache folder of the user's own,
// there is no folder: the guard is off, takes no lock and opens no socket,
// and leaves nothing in the shared folder.
void InstanceFolderTest::withoutCacheFolder_data()
{
    QTest::addColumn<bool>("sharedCache");
    QTest::addColumn<InCache>("inCache");
    QTest::newRow("a file where the cache folder would be") << false << InCache::File;
    QTest::newRow("a shared cache folder, the name a link") << true << InCache::LinkToFolder;
    QTest::newRow("a shared cache folder, the name another user's") << true << InCache::OtherUsersFolder;
}

void InstanceFolderTest::withoutCacheFolder()
{
    QFETCH(bool, sharedCache);
    QFETCH(InCache, inCache);
    if (inCache == InCache::OtherUsersFolder && ::geteuid() != 0)
        QSKIP("only root can make a folder of another user");
    QString cache;
    if (sharedCache) {
        cache = shared_->filePath("cache");
        QVERIFY(QDir().mkdir(cache));
        QCOMPARE(::chmod(QFile::encodeName(cache).constData(), 01777), 0);
        QVERIFY(plant(cache + "/pellaro-runtime", inCache, shared_->filePath("elsewhere")));
    } else {
        QVERIFY(plant(home_->filePath("blocker"), inCache, {}));
        cache = home_->filePath("blocker/cache");
    }
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
    const QStringList sharedBefore
        = QDir(shared_->path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("runs without its single-instance guard"));
    QCOMPARE(InstanceFolder::path(), QString());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("runs without its single-instance guard"));
    SingleInstanceGuard guard(SingleInstanceGuard::defaultKey());
    QVERIFY(!guard.isGuarding());
    QVERIFY(guard.tryAcquire());
    QVERIFY(!guard.isPrimary());
    QVERIFY(!guard.listen());
    QCOMPARE(guard.lockPath(), QString());
    QCOMPARE(guard.socketPath(), QString());
    QCOMPARE(QDir(shared_->path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden), sharedBefore);
}

// Another user's lock file and listener under the names that the program
// would once have used in the shared folder.
void InstanceFolderTest::otherUsersNamesInTheTemporaryFolderDoNotMatter()
{
    const QString key = SingleInstanceGuard::defaultKey();
    QLockFile othersLock(shared_->filePath(key + ".lock"));
    QVERIFY(othersLock.tryLock(0));
    QLocalServer othersListener;
    QVERIFY(othersListener.listen(shared_->filePath(key + ".socket")));

    SingleInstanceGuard guard(key);
    QVERIFY(QFileInfo(guard.lockPath()).path() != shared_->path());
    QCOMPARE(modeOf(QFileInfo(guard.lockPath()).path()), kPrivateMode);
    QVERIFY(guard.tryAcquire());
    QVERIFY(guard.listen());
    QCOMPARE(QFileInfo(guard.socketPath()).path(), QFileInfo(guard.lockPath()).path());
}

void InstanceFolderTest::socketIsForTheUserOnly()
{
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QVERIFY(::chmod(QFile::encodeName(runtime.path()).constData(), kPrivateMode) == 0);
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    SingleInstanceGuard guard(QStringLiteral("mode"));
    QVERIFY(guard.tryAcquire());
    QVERIFY(guard.listen());
    QCOMPARE(modeOf(guard.socketPath()) & 077, 0);
}

QTEST_GUILESS_MAIN(InstanceFolderTest)
#include "tst_instance_folder.moc"
