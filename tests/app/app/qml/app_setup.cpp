#include "app_setup.h"

#include "fakes/fake_network_cb.h"
#include "ui/desktop_image_provider.h"
#include "ui/kit.h"
#include "ui/tobrin_plugin.h"

#include <QCoreApplication>
#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml>

AppSetup::AppSetup()
    : m_locale(qEnvironmentVariable("PELLARO_TEST_LOCALE", QStringLiteral("zh_CN")))
{
}

namespace {

template <typename T> void registerShared(const char *uri, const char *name, T *object)
{
    qmlRegisterSingletonType<T>(uri, 1, 0, name, [object](QQmlEngine *, QJSEngine *) -> QObject * {
        QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
        return object;
    });
}

} // namespace

void AppSetup::applicationAvailable()
{
    QString artefacts = qEnvironmentVariable("PELLARO_ARTEFACT_DIR");
    if (artefacts.isEmpty())
        artefacts = QDir::temp().filePath(QStringLiteral("pellaro-artefacts"));
    QDir().mkpath(artefacts);
    m_harness = std::make_unique<AppHarness>(m_locale, artefacts);
    m_harness->recordMessages();
    m_appInfo = std::make_unique<FakeAppInfo>(m_locale);
    // The settings file holds the locale the run is in.
    m_settings.locale = m_locale;

    // Every locale has a file, as in the program: the UI's own texts are
    // Chinese, the kit's are English.
    if (m_translator.load(QStringLiteral(":/qt/qml/Tobrin/Pellaro_%1.qm").arg(m_locale)))
        QCoreApplication::installTranslator(&m_translator);
    else
        qWarning() << "no translation for" << m_locale;

    Kit::install();
    using Slot = TobrinPlugin::Slot;
    const char *uri = TobrinPlugin::uri;
    // Every test file has an engine of its own, and each sees the same fakes
    // (an instance registered up front would serve the first engine only).
    TobrinPlugin::provide(Slot::AppInfo, [this, uri] { registerShared(uri, "AppInfo", m_appInfo.get()); });
    TobrinPlugin::provide(
        Slot::SettingsHelper, [this, uri] { registerShared(uri, "SettingsHelper", &m_settings); });
    TobrinPlugin::provide(Slot::NetworkCB, [uri] { qmlRegisterType<FakeNetworkCB>(uri, 1, 0, "NetworkCB"); });
    TobrinPlugin::provide(Slot::BizDelegate, [this, uri] { registerShared(uri, "BizDelegate", &m_hub); });
    TobrinPlugin::registerTypes();
}

void AppSetup::qmlEngineAvailable(QQmlEngine *engine)
{
    engine->addImportPath(QStringLiteral(":/qt/qml"));
    // Route files are resolved against the base URL, as in the program.
    engine->setBaseUrl(QUrl(QStringLiteral("qrc:/qt/qml/Tobrin/")));
    engine->addImageProvider(QStringLiteral("desktop"), new DesktopImageProvider);
    engine->rootContext()->setContextProperty(QStringLiteral("harness"), m_harness.get());
    QObject::connect(engine, &QQmlEngine::exit, m_harness.get(), &AppHarness::recordExit);
}
