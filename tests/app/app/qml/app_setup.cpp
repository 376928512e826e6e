#include "app_setup.h"

#include "ui/tobrin_module.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml>

AppSetup::AppSetup()
    : m_locale(qEnvironmentVariable("PELLARO_TEST_LOCALE", QStringLiteral("zh_CN")))
{
}

void AppSetup::applicationAvailable()
{
    QString artefacts = qEnvironmentVariable("PELLARO_ARTEFACT_DIR");
    if (artefacts.isEmpty())
        artefacts = QDir::temp().filePath(QStringLiteral("pellaro-artefacts"));
    QDir().mkpath(artefacts);
    m_harness = std::make_unique<AppHarness>(m_locale, artefacts);
    m_harness->recordMessages();
    m_fakes = std::make_unique<QmlFakes>(m_locale);
    // The settings file holds the locale the run is in.
    m_fakes->settings.locale = m_locale;
    // Local files the UI reveals are captured, never opened.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), m_harness.get(), "openUrl");

    // Every locale has a file, as in the program: the UI's own texts are
    // Chinese, the kit's are English.
    if (m_translator.load(QStringLiteral(":/qt/qml/Tobrin/Pellaro_%1.qm").arg(m_locale)))
        QCoreApplication::installTranslator(&m_translator);
    else
        qWarning() << "no translation for" << m_locale;

    m_fakes->registerModule();
}

void AppSetup::qmlEngineAvailable(QQmlEngine *engine)
{
    TobrinModule::prepareEngine(*engine, new RecordingDesktopImageProvider(m_harness.get()));
    // Route files are resolved against the base URL, as in the program.
    engine->setBaseUrl(QUrl(QStringLiteral("qrc:/qt/qml/Tobrin/")));
    engine->rootContext()->setContextProperty(QStringLiteral("harness"), m_harness.get());
    QObject::connect(engine, &QQmlEngine::exit, m_harness.get(), &AppHarness::recordExit);
}
