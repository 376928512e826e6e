/*
 * Console logging through a Qt message handler. setup() stores the level and, on the first call
 * with a name, installs messageHandler and prints a banner. Each message passes accepts(), is
 * shaped by formatLine() with the current time and kernel thread id, and is written and flushed at
 * once. The level lives in an atomic so that later setup() calls can change it while other threads
 * log.
 */
#include "core/log.h"

#include "core/app_identity.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QStandardPaths>
#include <QSysInfo>

#include <atomic>
#include <cstdio>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Starts at debug, so every level passes until setup() stores another.
std::atomic<int> g_level { 4 };
QString g_appName;
bool g_setUp = false;

int levelOf(QtMsgType type)
{
    switch (type) {
    case QtFatalMsg:
        return 0;
    case QtCriticalMsg:
        return 1;
    case QtWarningMsg:
        return 2;
    case QtInfoMsg:
        return 3;
    case QtDebugMsg:
        return 4;
    }
    // Reached only for a value outside the listed types; it is treated as debug.
    return 4;
}

const char *labelOf(QtMsgType type)
{
    switch (type) {
    case QtFatalMsg:
        return "Fatal";
    case QtCriticalMsg:
        return "Critical";
    case QtWarningMsg:
        return "Warning";
    case QtInfoMsg:
        return "Info";
    case QtDebugMsg:
        return "Debug";
    }
    return "Debug";
}

qint64 currentThreadId()
{
    // The kernel's id, which ps, top and gdb show.
    return static_cast<qint64>(::syscall(SYS_gettid));
}

} // namespace

int Log::level()
{
    return g_level.load();
}

bool Log::accepts(QtMsgType type, const QString &message)
{
    // This one exact text is dropped at every level.
    if (message == QLatin1String("Could not get the INetworkConnection instance for the adapter GUID."))
        return false;
    // A message passes when its number is not above the level. At level 2, warnings, criticals and
    // fatals pass, while info (3) and debug (4) are dropped.
    return !message.isEmpty() && g_level.load() >= levelOf(type);
}

QString Log::formatLine(QtMsgType type, const QMessageLogContext &context, const QString &message,
    const QDateTime &now, qint64 threadId)
{
    QString location;
    if (context.file != nullptr) {
        QString file = QString::fromUtf8(context.file);
        file = file.mid(file.lastIndexOf(QLatin1Char('/')) + 1);
        file = file.mid(file.lastIndexOf(QLatin1Char('\\')) + 1).left(511);
        location = QStringLiteral("[%1:%2]").arg(file).arg(context.line);
    }
    // Shape: "<time>[Warning][log.cpp:40][1234]:text". The location part is empty when the context
    // carries no file.
    return QStringLiteral("%1[%2]%3[%4]:%5")
        .arg(now.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss.zzz")), QLatin1String(labelOf(type)), location,
            QString::number(threadId), message);
}

void Log::messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!accepts(type, message))
        return;
    const QByteArray line
        = formatLine(type, context, message, QDateTime::currentDateTime(), currentThreadId()).toUtf8() + '\n';
    FILE *stream = type == QtDebugMsg || type == QtInfoMsg ? stdout : stderr;
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stream);
    // Flushing per line keeps each line whole and in order across both streams.
    std::fflush(stream);
}

QString Log::prettyProductInfoWrapper()
{
    return QSysInfo::prettyProductName();
}

void Log::setup(std::span<char *const> argv, const QString &appName, int level)
{
    if (appName.isEmpty())
        return;
    // Stored before the guard, so a repeated call changes only the level.
    g_level.store(level);
    if (g_setUp)
        return;
    const QString programPath = !argv.empty() && argv[0] != nullptr ? QString::fromUtf8(argv[0]) : QString();
    g_setUp = true;
    g_appName = appName;

    const QString logPath
        = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/log");
    QDir().mkpath(logPath);
    // The banner below goes through this handler, so it shows only at level 3 or above.
    qInstallMessageHandler(&Log::messageHandler);

    const QString rule(51, QLatin1Char('='));
    qInfo().noquote() << rule;
    qInfo().noquote() << "[AppName]" << g_appName;
    qInfo().noquote() << "[AppVersion]" << pellaro::kApplicationVersion;
    qInfo().noquote() << "[AppPath]" << programPath;
    qInfo().noquote() << "[QtVersion]" << qVersion();
    qInfo().noquote() << "[ProcessId]" << QCoreApplication::applicationPid();
    qInfo().noquote() << "[DeviceInfo]";
    qInfo().noquote() << "  [DeviceId]" << QString::fromUtf8(QSysInfo::machineUniqueId());
    qInfo().noquote() << "  [Manufacturer]" << prettyProductInfoWrapper();
    qInfo().noquote() << "  [CPU_ABI]" << QSysInfo::currentCpuArchitecture();
    qInfo().noquote() << "[LOG_LEVEL]" << g_level.load();
    qInfo().noquote() << "[LOG_PATH]" << logPath;
    qInfo().noquote() << rule;
}
