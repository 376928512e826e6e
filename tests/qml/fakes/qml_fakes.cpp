#include "qml_fakes.h"

#include "hub/hub_states.h"
#include "ui/kit.h"
#include "ui/tobrin_plugin.h"

#include <QtQml>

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
    TobrinPlugin::provide(
        Slot::AppInfo, [this, uri] { qmlRegisterSingletonInstance(uri, major, minor, "AppInfo", &appInfo); });
    TobrinPlugin::provide(Slot::SettingsHelper,
        [this, uri] { qmlRegisterSingletonInstance(uri, major, minor, "SettingsHelper", &settings); });
    TobrinPlugin::provide(
        Slot::NetworkCB, [uri] { qmlRegisterType<FakeNetworkCB>(uri, major, minor, "NetworkCB"); });
    TobrinPlugin::provide(Slot::BizDelegate, [this, uri] {
        qmlRegisterSingletonInstance(uri, major, minor, "BizDelegate", &hub);
        HubState::registerQmlType(uri, major, minor);
    });
    TobrinPlugin::registerTypes();
}
