#include "core/instance_folder.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Read, write and search for the owner alone.
constexpr mode_t kPrivateMode = S_IRWXU;
// Any right of the group or of others.
constexpr mode_t kSharedBits = S_IRWXG | S_IRWXO;

} // namespace

bool InstanceFolder::makePrivate(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QByteArray path = QFile::encodeName(folder);
    // Made with the private mode from the start: no moment in which others
    // could open it.  An existing one is judged below.
    ::mkdir(path.constData(), kPrivateMode);
    struct stat info { };
    // lstat: a link planted under the name is not followed.
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    if ((info.st_mode & kSharedBits) != 0 && ::chmod(path.constData(), kPrivateMode) != 0)
        return false;
    return true;
}

QString InstanceFolder::path()
{
    // Qt hands out the runtime folder only when it belongs to the user and
    // has mode 0700.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return runtime;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty() && QDir().mkpath(cache)) {
        const QString inCache = cache + QStringLiteral("/pellaro-runtime");
        if (makePrivate(inCache))
            return inCache;
    }
    qWarning("no private folder for the single-instance lock (no runtime folder, and no cache folder"
             " of the user's own): Pellaro runs without its single-instance guard");
    return {};
}
