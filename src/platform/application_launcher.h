#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace pellaro::platform {

// Starts the application the user chose for the AI key: an XDG desktop entry
// (its Exec line) or an executable file.  Programs start directly, never
// through a shell, so nothing in a stored path or Exec line is run as shell
// code.
class ApplicationLauncher {
public:
    // The program and arguments of the Exec key of the [Desktop Entry] group,
    // unquoted as the desktop entry format says, with the field codes (%f,
    // %U, ...) dropped (nothing is handed to the program) and "%%" as "%".
    // Nothing when the entry has no Exec key or its quoting is broken.
    static std::optional<QStringList> commandFromDesktopEntry(const QString &contents);

    // Starts `path` detached: a ".desktop" file by its Exec line, any other
    // file when it is executable.  False when nothing was started.
    static bool start(const QString &path);
};

} // namespace pellaro::platform
