#pragma once

#include <QString>

// The start-at-login switch of an XDG desktop: an entry in the user's
// autostart folder that starts the program with "-autostart".
class AutoStartEntry {
public:
    // The icon's name in the icon theme: the install step puts the program's
    // icon into hicolor under it.
    static constexpr char kIconName[] = "pellaro";

    // `filePath` is the entry's location, `programPath` the program it starts.
    AutoStartEntry(QString filePath, QString programPath);

    // $XDG_CONFIG_HOME/autostart/<application name>.desktop
    static QString defaultFilePath();

    // True when the entry exists, is not hidden and starts this program.
    bool isEnabled() const;

    // Writes or removes the entry; false when the file system refused.
    bool setEnabled(bool enabled);

    const QString &filePath() const { return filePath_; }

private:
    QString filePath_;
    QString programPath_;
};
