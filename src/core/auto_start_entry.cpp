/*
 * Creates, removes and inspects an XDG autostart desktop entry for the program. setEnabled writes
 * an entry whose Exec runs the program path with the autostart switch. isEnabled reads the file
 * back through DesktopEntry and accepts it only when it is not hidden and its first command word
 * equals that same path.
 */
#include "core/auto_start_entry.h"

#include "core/desktop_entry.h"
#include "core/launch_arguments.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

AutoStartEntry::AutoStartEntry(QString filePath, QString programPath)
    : filePath_(std::move(filePath))
    , programPath_(std::move(programPath))
{
}

QString AutoStartEntry::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/") + QCoreApplication::applicationName() + QStringLiteral(".desktop");
}

bool AutoStartEntry::isEnabled() const
{
    const auto entry = DesktopEntry::load(filePath_);
    if (!entry || entry->hidden)
        return false;
    const QStringList command = DesktopEntry::splitExec(entry->exec);
    // Exact comparison: an entry that names another path, such as another copy of the program,
    // reads as off.
    return !command.isEmpty() && command.first() == programPath_;
}

bool AutoStartEntry::setEnabled(bool enabled)
{
    // A missing entry already means off, so it counts as success.
    if (!enabled)
        return !QFileInfo::exists(filePath_) || QFile::remove(filePath_);

    // Creates the autostart folder, which may not exist yet.
    if (!QDir().mkpath(QFileInfo(filePath_).absolutePath()))
        return false;
    const QString exec
        = DesktopEntry::joinExec(programPath_, { QLatin1String(LaunchArguments::kAutoStartSwitch) });
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=%1\n"
                                        "Exec=%2\n"
                                        "Icon=%3\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(QCoreApplication::applicationName(), exec, QLatin1String(kIconName));
    // QSaveFile writes to a temporary file and commit puts it in place in one step, so a failed
    // write leaves any earlier entry as it was.
    QSaveFile file(filePath_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}
