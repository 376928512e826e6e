/*
 * Sets up the QML test program in two stages, in the order Qt Quick Test calls them. When the
 * application exists, it picks an artefact directory, draws a sample image, creates the harness,
 * routes http and https opening to it and registers the module with the fakes. Then, for each
 * engine, it prepares that engine and exposes the harness as "harness".
 */
#include "qml_setup.h"

#include "test_harness.h"
#include "ui/tobrin_module.h"

#include <QDesktopServices>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml>

QmlSetup::QmlSetup() = default;

// The destructor body runs before m_harness is destroyed, so the desktop services drop their
// receiver while it still exists.
QmlSetup::~QmlSetup()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void QmlSetup::applicationAvailable()
{
    // An empty or unset variable falls back to a folder inside the temporary directory, which goes
    // away with this object.
    QString artefacts = qEnvironmentVariable("PELLARO_ARTEFACT_DIR");
    if (artefacts.isEmpty())
        artefacts = m_dir.filePath(QStringLiteral("artefacts"));
    QDir().mkpath(artefacts);

    QImage sample(160, 160, QImage::Format_RGB32);
    QPainter painter(&sample);
    QLinearGradient gradient(0, 0, 160, 160);
    gradient.setColorAt(0, QColor("#1161EA"));
    gradient.setColorAt(1, QColor("#F7630C"));
    painter.fillRect(sample.rect(), gradient);
    painter.end();
    const QString samplePath = m_dir.filePath(QStringLiteral("sample.png"));
    sample.save(samplePath);

    m_harness = std::make_unique<TestHarness>(artefacts, QUrl::fromLocalFile(samplePath));
    QDesktopServices::setUrlHandler(QStringLiteral("http"), m_harness.get(), "openUrl");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), m_harness.get(), "openUrl");

    m_fakes.registerModule();
}

void QmlSetup::qmlEngineAvailable(QQmlEngine *engine)
{
    TobrinModule::prepareEngine(*engine);
    engine->rootContext()->setContextProperty(QStringLiteral("harness"), m_harness.get());
}
