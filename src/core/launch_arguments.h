#pragma once

#include <QStringList>

// Reading and rewriting the program's own command line.
class LaunchArguments {
public:
    static constexpr const char *kAutoStartSwitch = "-autostart";

    // True when "-autostart" stands anywhere in `arguments` (program path
    // included), compared ignoring case.
    static bool isAutoStart(const QStringList &arguments);

    // The arguments for a restart of the program: `arguments` without the
    // program path, and without any "-autostart" when `autoStart` is set, so
    // that the new process shows its main window.
    static QStringList restartArguments(const QStringList &arguments, bool autoStart);
};
