#include "qml_fakes.h"

#include "ui/kit.h"
#include "ui/tobrin_plugin.h"

#include <QtQml>

namespace {

// Every test file has an engine of its own, and each must see the same fakes
// (an instance registered up front would serve the first engine only).
template <typename T> void registerShared(const char *uri, const char *name, T *object)
{
    qmlRegisterSingletonType<T>(uri, TobrinPlugin::major, TobrinPlugin::minor, name,
        [object](QQmlEngine *, QJSEngine *) -> QObject * {
            QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
            return object;
        });
}

} // namespace

QmlFakes::QmlFakes(const QString &locale)
    : appInfo(locale)
{
}

void QmlFakes::registerModule()
{
    Kit::install();
    using Slot = TobrinPlugin::Slot;
    const char *uri = TobrinPlugin::uri;
    const int major = TobrinPlugin::major;
    const int minor = TobrinPlugin::minor;
    TobrinPlugin::provide(Slot::AppInfo, [this, uri] { registerShared(uri, "AppInfo", &appInfo); });
    TobrinPlugin::provide(
        Slot::SettingsHelper, [this, uri] { registerShared(uri, "SettingsHelper", &settings); });
    TobrinPlugin::provide(
        Slot::NetworkCB, [uri] { qmlRegisterType<FakeNetworkCB>(uri, major, minor, "NetworkCB"); });
    TobrinPlugin::provide(Slot::BizDelegate, [this, uri] { registerShared(uri, "BizDelegate", &hub); });
    TobrinPlugin::registerTypes();
}
