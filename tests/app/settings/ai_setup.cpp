/*
 * Sets up the QML AI page tests. applicationAvailable builds a temporary home with the fixture XDG
 * tree, starts the settings helper with pushes discarded, and makes the application info and the
 * harness. It then loads the locale's translation and registers the Tobrin module with the fake
 * hub. qmlEngineAvailable prepares each engine and exposes harness and ini to it. IniProbe reads
 * the settings file directly, so tests see what actually reached disk.
 */
#include "ai_setup.h"

#include "core/app_info.h"
#include "core/settings_helper.h"
#include "fake_network_cb.h"
#include "ui/tobrin_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <QtQml>

#include <array>

namespace {

// Push function handed to SettingsHelper that does nothing, so setting changes stay in the file
// only.
void ignorePush(const char *, const char *, int) { }

} // namespace

QVariant IniProbe::value(const QString &key) const
{
    // Pending changes are flushed first; otherwise a second QSettings on the same path could read
    // the file before a value just set is written.
    SettingsHelper::Instance()->sync();
    QSettings file(SettingsHelper::Instance()->settingsFilePath(), QSettings::IniFormat);
    return file.value(key);
}

bool IniProbe::contains(const QString &key) const
{
    SettingsHelper::Instance()->sync();
    QSettings file(SettingsHelper::Instance()->settingsFilePath(), QSettings::IniFormat);
    return file.contains(key);
}

void IniProbe::clear()
{
    // Clears through a separate QSettings and syncs at once, so the file is already empty when the
    // next read opens it.
    QSettings file(SettingsHelper::Instance()->settingsFilePath(), QSettings::IniFormat);
    file.clear();
    file.sync();
}

// The locale comes from PELLARO_TEST_LOCALE, zh_CN when unset; it selects both the harness locale
// and the translation file loaded later.
AiSetup::AiSetup()
    : locale_(qEnvironmentVariable("PELLARO_TEST_LOCALE", QStringLiteral("zh_CN")))
{
}

AiSetup::~AiSetup() = default;

void AiSetup::applicationAvailable()
{
    // A home of its own; the user's application folder is a copy of the
    // fixture's, so the settings folder beside it never lands in the sources.
    const QString fixtures = QStringLiteral(PELLARO_XDG_FIXTURES);
    const QString data = home_.filePath(QStringLiteral("data"));
    QDir().mkpath(data + QStringLiteral("/applications"));
    const QDir userApps(fixtures + QStringLiteral("/user/applications"));
    for (const QString &name : userApps.entryList(QDir::Files))
        QFile::copy(userApps.filePath(name), data + QStringLiteral("/applications/") + name);
    // These variables are set before the settings helper and AppInfo are made below, so anything
    // they look up through them resolves inside the temporary tree.
    qputenv("HOME", home_.path().toUtf8());
    qputenv("XDG_DATA_HOME", data.toUtf8());
    qputenv("XDG_CONFIG_HOME", home_.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_DIRS", (fixtures + QStringLiteral("/system")).toUtf8());
    QCoreApplication::setOrganizationName(QStringLiteral("Norvik"));
    QCoreApplication::setApplicationName(QStringLiteral("Pellaro"));

    SettingsHelper::setPushFunction(&ignorePush);
    // Static, so the argument array outlives this function.
    static std::array<char *, 1> argv { const_cast<char *>("pellaro_ai_test") };
    SettingsHelper::Instance()->init(argv);
    appInfo_ = std::make_unique<AppInfo>();

    QString artefacts = qEnvironmentVariable("PELLARO_ARTEFACT_DIR");
    // Without PELLARO_ARTEFACT_DIR, artefacts go to pellaro-artefacts under the system temporary
    // folder, created if missing.
    if (artefacts.isEmpty())
        artefacts = QDir::temp().filePath(QStringLiteral("pellaro-artefacts"));
    QDir().mkpath(artefacts);
    harness_ = std::make_unique<AppHarness>(locale_, artefacts);

    // A missing translation only warns, and the tests then run with the untranslated strings.
    if (translator_.load(QStringLiteral(":/qt/qml/Tobrin/Pellaro_%1.qm").arg(locale_)))
        QCoreApplication::installTranslator(&translator_);
    else
        qWarning() << "no translation for" << locale_;

    // Every test file gets an engine of its own; the singletons answer each
    // engine with the same object, which stays owned here.
    TobrinModule::registerTypes(TobrinModule::parts<FakeNetworkCB>(
        appInfo_.get(), SettingsHelper::Instance(), &hub_, TobrinModule::Engines::Many));
}

void AiSetup::qmlEngineAvailable(QQmlEngine *engine)
{
    TobrinModule::prepareEngine(*engine);
    engine->setBaseUrl(QUrl(QStringLiteral("qrc:/qt/qml/Tobrin/")));
    engine->rootContext()->setContextProperty(QStringLiteral("harness"), harness_.get());
    engine->rootContext()->setContextProperty(QStringLiteral("ini"), &ini_);
}
