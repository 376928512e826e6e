#include "app_harness.h"

#include <QSystemTrayIcon>

#include <utility>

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
