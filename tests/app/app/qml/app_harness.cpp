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

void AppHarness::openUrl(const QUrl &url)
{
    m_openedUrls.append(url.toString());
    emit openedUrlsChanged();
}

bool AppHarness::xDrag(int fromX, int fromY, int toX, int toY) const
{
    constexpr int steps = 4;
    QStringList args { QStringLiteral("mousemove"), QString::number(fromX), QString::number(fromY),
        QStringLiteral("mousedown"), QStringLiteral("1") };
    for (int i = 1; i <= steps; ++i) {
        args << QStringLiteral("mousemove") << QString::number(fromX + (toX - fromX) * i / steps)
             << QString::number(fromY + (toY - fromY) * i / steps) << QStringLiteral("sleep")
             << QStringLiteral("0.02");
    }
    args << QStringLiteral("mouseup") << QStringLiteral("1");
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}
