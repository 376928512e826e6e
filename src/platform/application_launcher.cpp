/*
 * Turns a stored application path into a detached process. A .desktop file is read and its Exec
 * line is parsed by DesktopEntry into a program and arguments. Any other file is started as it is,
 * but only when it is executable.
 */
#include "platform/application_launcher.h"

#include "core/desktop_entry.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace pellaro::platform {

std::optional<QStringList> ApplicationLauncher::commandFromDesktopEntry(const QString &contents)
{
    const auto entry = DesktopEntry::parse(contents);
    if (!entry)
        return std::nullopt;
    QStringList command = DesktopEntry::splitExec(entry->exec);
    if (command.isEmpty())
        return std::nullopt;
    return command;
}

bool ApplicationLauncher::start(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    // The suffix test is case-sensitive, so other spellings of the suffix go the executable route.
    if (path.endsWith(QLatin1String(".desktop"))) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        auto command = commandFromDesktopEntry(QString::fromUtf8(file.readAll()));
        if (!command)
            return false;
        // commandFromDesktopEntry never returns an empty list, so takeFirst always has a program.
        const QString program = command->takeFirst();
        return QProcess::startDetached(program, *command);
    }
    if (!info.isExecutable())
        return false;
    // The absolute path keeps a bare file name from being looked up on PATH.
    return QProcess::startDetached(info.absoluteFilePath(), {});
}

} // namespace pellaro::platform
