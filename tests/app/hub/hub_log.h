#pragma once

#include <QStringList>

// What the hub asked of its library, transports and desktop, in order, as
// "who.what args" lines.
struct HubLog {
    QStringList entries;
    void add(const QString &line) { entries << line; }
    QStringList take()
    {
        QStringList taken;
        taken.swap(entries);
        return taken;
    }
};
