#include "core/app_info.h"

#include "core/app_identity.h"
#include "core/desktop_applications.h"
#include "core/settings_helper.h"

#include <QCoreApplication>
#include <QLocale>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QUrl>
#include <QWindow>

#include <memory>

namespace {

AppInfo::WindowHook g_windowHook = nullptr;

template <typename T> bool assign(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

AppInfo::AppInfo(QObject *parent)
    : QObject(parent)
    , version_(QString::fromLatin1(pellaro::kApplicationVersion))
    , locale_(SettingsHelper::Instance()->getLocale())
    , locales_ { QStringLiteral("zh_CN"), QStringLiteral("en_US") }
{
}

AppInfo *AppInfo::Instance()
{
    // Deliberately never destroyed, like the settings it reads.
    static AppInfo *const instance = std::make_unique<AppInfo>().release();
    return instance;
}

void AppInfo::init(QQmlEngine *engine)
{
    initTranslator();
    if (engine != nullptr)
        engine->setBaseUrl(QUrl(QStringLiteral("qrc:/qt/qml/Tobrin/")));
}

void AppInfo::initTranslator()
{
    // One translation per process: the language is fixed until the next start.
    if (!translatorTried_) {
        translatorTried_ = true;
        const QString file = QStringLiteral("%1/%2_%3.qm")
                                 .arg(QStringLiteral(":/qt/qml/Tobrin"),
                                     QString::fromLatin1(pellaro::kApplicationName), locale_);
        translatorLoaded_ = translator_.load(file, QString(), QString(), QString());
        // An empty translation (the source language's) installs all the same,
        // though Qt reports it as not installed.
        if (translatorLoaded_)
            QCoreApplication::installTranslator(&translator_);
    }
    QLocale::setDefault(QLocale(locale_));
}

void AppInfo::setVersion(const QString &value)
{
    if (assign(version_, value))
        emit versionChanged();
}

void AppInfo::setLocale(const QString &value)
{
    if (assign(locale_, value))
        emit localeChanged();
}

void AppInfo::setError_info_code(const QVariantMap &value)
{
    if (assign(error_info_code_, value))
        emit error_info_codeChanged();
}

void AppInfo::setRecg_Lang_list(const QVariantList &value)
{
    if (assign(recg_Lang_list_, value))
        emit recg_Lang_listChanged();
}

void AppInfo::setDebugMode(bool value)
{
    if (assign(debugMode_, value))
        emit debugModeChanged();
}

QVariantList AppInfo::allAppInstallName()
{
    // Named in the language the program runs in: initTranslator() makes the
    // saved language the default locale.
    return DesktopApplications::list(DesktopApplications::applicationFolders(), QLocale().name());
}

QVariantList AppInfo::allAppInstallName2()
{
    if (!installedAppsRead_) {
        installedAppsRead_ = true;
        installedApps_ = allAppInstallName();
    }
    return installedApps_;
}

void AppInfo::setWindowInfo(QWindow *window)
{
    // Quick windows get an alpha channel at start-up; a clear window colour
    // then lets the desktop show through wherever the scene draws nothing.
    if (auto *quickWindow = qobject_cast<QQuickWindow *>(window))
        quickWindow->setColor(Qt::transparent);
    if (window != nullptr && g_windowHook != nullptr)
        g_windowHook(window);
}

void AppInfo::setWindowHook(WindowHook hook)
{
    g_windowHook = hook;
}
