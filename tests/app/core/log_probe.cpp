// Installs the console log handler at the level given as the first argument,
// logs one message of each kind, then sets up again at the second level
// (when given) and logs once more.
#include "core/log.h"

#include <QCoreApplication>
#include <QDebug>

#include <span>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Norvik");
    QCoreApplication::setApplicationName("Pellaro");
    const std::span<char *const> args(argv, static_cast<size_t>(argc));
    Log::setup(args, QString(), 0); // no name: nothing happens
    Log::setup(args, QStringLiteral("Pellaro"), argc > 1 ? QByteArray(argv[1]).toInt() : 4);
    qDebug("debug one");
    qInfo("info one");
    qWarning("warning one");
    qCritical("critical one");
    qWarning("%s", "");
    qWarning("Could not get the INetworkConnection instance for the adapter GUID.");
    if (argc > 2) {
        Log::setup(args, QStringLiteral("Pellaro"), QByteArray(argv[2]).toInt());
        qDebug("debug two");
        qInfo("info two");
        qWarning("warning two");
    }
    return 0;
}
