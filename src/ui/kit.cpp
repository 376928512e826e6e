/*
 * Registers the controls kit once per process. It loads the kit's compiled-in resources and icon
 * font, sets the Quick Controls style, and registers the QrCode type and the Resolver,
 * WindowHelper and ScreenCapture singletons under the kit's uri, version 1.0.
 */
#include "ui/kit.h"

#include "ui/qr_code_item.h"
#include "ui/resolver.h"
#include "ui/screen_capture.h"
#include "ui/window_helper.h"

#include <QDebug>
#include <QFontDatabase>
#include <QQuickStyle>
#include <QtQml>

static void initKitResources()
{
    Q_INIT_RESOURCE(kit);
    Q_INIT_RESOURCE(kit_font);
}

namespace {
bool g_installed = false;
}

void Kit::install()
{
    if (g_installed)
        return;
    // The flag is set before the work and whether or not the font loads, so a second call returns
    // at once and iconFontFamily reports the family from then on.
    g_installed = true;
    initKitResources();
    if (QFontDatabase::addApplicationFont(
            QStringLiteral(":/qt/qml/Tobrin/Kit/fonts/MaterialIcons-Regular.ttf"))
        < 0)
        qWarning() << "Kit: icon font could not be loaded";
    QQuickStyle::setStyle(QString::fromLatin1(styleUrl));
    qmlRegisterType<QrCodeItem>(uri, 1, 0, "QrCode");
    // Each engine that asks for Resolver gets its own, built with that engine, so it resolves
    // against that engine's base URL.
    qmlRegisterSingletonType<Resolver>(uri, 1, 0, "Resolver",
        [](QQmlEngine *engine, QJSEngine *) -> QObject * { return new Resolver(engine); });
    qmlRegisterSingletonType<WindowHelper>(
        uri, 1, 0, "WindowHelper", [](QQmlEngine *, QJSEngine *) -> QObject * { return new WindowHelper; });
    qmlRegisterSingletonType<ScreenCapture>(
        uri, 1, 0, "ScreenCapture", [](QQmlEngine *, QJSEngine *) -> QObject * { return new ScreenCapture; });
}

const char *Kit::iconFontFamily()
{
    return g_installed ? "Material Icons" : "";
}
