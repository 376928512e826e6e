#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// One XDG desktop entry (a .desktop file): the keys of its "[Desktop Entry]"
// group that the program needs, and the command line its Exec key names.
class DesktopEntry {
public:
    QString type;
    QString name;
    // The localised names (Name[xx_YY]=...) by the locale in their brackets.
    QMap<QString, QString> localizedNames;
    QString exec;
    bool noDisplay = false;
    bool hidden = false;

    // Reads the "[Desktop Entry]" group of `path`; nothing when the file cannot
    // be read or has no such group.
    static std::optional<DesktopEntry> load(const QString &path);
    static std::optional<DesktopEntry> parse(const QString &text);

    // The name to show in `locale` (a POSIX locale name such as "zh_CN" or
    // "sr_RS.UTF-8@latin"): the best of the localised names by the desktop
    // entry rules (lang_COUNTRY@MODIFIER, lang_COUNTRY, lang@MODIFIER, lang),
    // else the plain name.
    QString nameFor(const QString &locale) const;

    // An application entry a user can start: shown, not hidden, with a command.
    bool isLaunchable() const;

    // The program and its arguments named by an Exec value, with quoting and
    // escapes undone and field codes (%f, %U, ...) dropped; empty when the
    // value is malformed (an unterminated quote, a reserved character outside
    // quotes).  The result is meant to be started directly, never by a shell.
    static QStringList splitExec(const QString &exec);

    // An Exec value that starts `program` with `arguments` unchanged.
    static QString joinExec(const QString &program, const QStringList &arguments);
};
