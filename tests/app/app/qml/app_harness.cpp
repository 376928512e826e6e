#include "app_harness.h"

#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QSystemTrayIcon>

#include <utility>

namespace {

QMutex messagesMutex;
QStringList messages;
QtMessageHandler previousHandler = nullptr;

void keepMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    {
        QMutexLocker lock(&messagesMutex);
        messages << text;
    }
    if (previousHandler)
        previousHandler(type, context, text);
}

} // namespace

void AppHarness::recordMessages()
{
    previousHandler = qInstallMessageHandler(keepMessage);
}

QStringList AppHarness::messagesContaining(const QString &text) const
{
    QMutexLocker lock(&messagesMutex);
    return messages.filter(text);
}

AppHarness::AppHarness(QString locale, QString artefactDir, QObject *parent)
    : QObject(parent)
    , m_locale(std::move(locale))
    , m_artefactDir(std::move(artefactDir))
{
}

bool AppHarness::trayHostPresent() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void AppHarness::recordExit(int code)
{
    m_exitCodes.append(code);
    emit exitCodesChanged();
}

bool AppHarness::xClick(int x, int y, int button) const
{
    return QProcess::execute(QStringLiteral("xdotool"),
               { QStringLiteral("mousemove"), QString::number(x), QString::number(y), QStringLiteral("click"),
                   QString::number(button) })
        == 0;
}

bool AppHarness::xKey(const QString &key) const
{
    return QProcess::execute(QStringLiteral("xdotool"), { QStringLiteral("key"), key }) == 0;
}

bool AppHarness::saveScreen(const QString &path) const
{
    return QProcess::execute(
               QStringLiteral("import"), { QStringLiteral("-window"), QStringLiteral("root"), path })
        == 0;
}
