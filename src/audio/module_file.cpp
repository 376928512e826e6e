#include "audio/module_file.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace pellaro::audio {

namespace {

constexpr uid_t kRootUid = 0;
constexpr char kRoot[] = "/";

// Who besides the owner may write a file of that mode, or empty.
QString otherWriters(mode_t mode)
{
    const bool group = (mode & S_IWGRP) != 0;
    const bool others = (mode & S_IWOTH) != 0;
    if (group && others)
        return QStringLiteral("group and others");
    if (group)
        return QStringLiteral("group");
    if (others)
        return QStringLiteral("others");
    return {};
}

// Why `place` (no link on its way) may not hold or lead to code that runs as
// `user`; empty when it may.
QString distrust(const QString &place, uid_t user)
{
    struct stat info { };
    // lstat: a link here would lead somewhere that was not judged.
    if (::lstat(QFile::encodeName(place).constData(), &info) != 0)
        return place
            + QStringLiteral(" cannot be examined (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISLNK(info.st_mode))
        return place + QStringLiteral(" has become a link");
    if (info.st_uid != kRootUid && info.st_uid != user)
        return place + QStringLiteral(" belongs to uid %1").arg(info.st_uid);
    // In a sticky folder only an entry's owner, the folder's owner and root
    // may rename or remove the entry, and the entry below is judged in turn:
    // others writing there cannot swap what leads to the module (/tmp).
    const bool stickyFolder = S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0;
    const QString writers = otherWriters(info.st_mode);
    if (!writers.isEmpty() && !stickyFolder)
        return place + QStringLiteral(" is writable by ") + writers;
    return {};
}

} // namespace

ModuleFile judgeModuleFile(const QString &path, uid_t user)
{
    const QString file = QFileInfo(path).canonicalFilePath();
    if (file.isEmpty())
        return { {}, QStringLiteral("not there") };
    // From the root down, so that the outermost fault is the one named.
    QStringList places { file };
    while (places.first() != QLatin1String(kRoot))
        places.prepend(QFileInfo(places.first()).path());
    for (const QString &place : places) {
        const QString why = distrust(place, user);
        if (!why.isEmpty())
            return { file, QStringLiteral("refused, ") + why };
    }
    return { file, {} };
}

} // namespace pellaro::audio
