/*
 * Lists the launchable desktop entries of the folders in the given order, keeping the first entry
 * found for each desktop id. It then sorts them by their name for the locale.
 */
#include "core/desktop_applications.h"

#include "core/desktop_entry.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QVariantMap>

#include <algorithm>

QStringList DesktopApplications::applicationFolders()
{
    return QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
}

QVariantList DesktopApplications::list(const QStringList &folders, const QString &locale)
{
    struct Found {
        QString name;
        QString path;
    };
    std::vector<Found> found;
    QSet<QString> seenIds;
    for (const QString &folder : folders) {
        const QDir root(folder);
        if (!root.exists())
            continue;
        QDirIterator it(folder, { QStringLiteral("*.desktop") }, QDir::Files, QDirIterator::Subdirectories);
        QStringList paths;
        while (it.hasNext())
            paths << it.next();
        // QDirIterator's order is not fixed; sorting makes the winner between same-id files
        // repeatable: "a-b.desktop" sorts before "a/b.desktop", since '-' comes before '/'.
        paths.sort();
        for (const QString &path : paths) {
            // The desktop id: the path below the folder with "/" turned into "-".
            const QString id = root.relativeFilePath(path).replace(QLatin1Char('/'), QLatin1Char('-'));
            if (seenIds.contains(id))
                continue;
            // Marked as seen even when the entry fails to load or is not launchable, so it still
            // hides same-id entries in later folders.
            seenIds.insert(id);
            const auto entry = DesktopEntry::load(path);
            if (entry && entry->isLaunchable())
                found.push_back({ entry->nameFor(locale), QFileInfo(path).absoluteFilePath() });
        }
    }
    // A stable sort, so equal names keep folder and path order.
    std::stable_sort(found.begin(), found.end(),
        [](const Found &a, const Found &b) { return a.name.compare(b.name, Qt::CaseInsensitive) < 0; });
    QVariantList result;
    for (const Found &f : found)
        result << QVariantMap { { QStringLiteral("name"), f.name }, { QStringLiteral("visitUrl"), f.path } };
    return result;
}
