#include "ui/tobrin_module.h"

#include "ui/desktop_image_provider.h"
#include "ui/kit.h"
#include "ui/picture_network.h"

#include <QString>

void TobrinModule::registerTypes(const Parts &parts)
{
    // The kit first: its style is fixed at the first import of QtQuick.Controls.
    Kit::install();
    TobrinPlugin::registerTypes(parts);
}

void TobrinModule::prepareEngine(QQmlEngine &engine, QQuickImageProvider *desktop)
{
    engine.addImportPath(QStringLiteral(":/qt/qml"));
    engine.addImageProvider(QStringLiteral("desktop"), desktop ? desktop : new DesktopImageProvider);
    engine.setNetworkAccessManagerFactory(PictureNetworkFactory::shared());
}
