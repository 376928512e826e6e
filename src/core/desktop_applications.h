#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// The applications installed for the user, as the XDG desktop entries in the
// "applications" folders of the data directories describe them.
class DesktopApplications {
public:
    // The "applications" folders in XDG order (user's own first).
    static QStringList applicationFolders();

    // One map {"name", "visitUrl"} per launchable entry of `folders`, the
    // entry's absolute path as "visitUrl", sorted by name ignoring case.  The
    // name is the entry's name for `locale` (a POSIX locale name; empty: the
    // plain name).  An entry in an earlier folder hides the entry of the same
    // desktop id in a later one, as XDG prescribes.
    static QVariantList list(const QStringList &folders, const QString &locale = {});
};
