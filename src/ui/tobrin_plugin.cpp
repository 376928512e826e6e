#include "ui/tobrin_plugin.h"

#include "biz_ev.h"
#include "hub/hub_states.h"

#include <QDebug>
#include <QtQml>

#include <array>
#include <utility>

// Resources of a static library are only linked in when something names them.
static void initModuleResources()
{
    Q_INIT_RESOURCE(tobrin_module);
}

void TobrinPlugin::registerTypes(const Parts &parts)
{
    initModuleResources();
    const std::array order = {
        std::pair { &parts.appInfo, "AppInfo" },
        std::pair { &parts.settingsHelper, "SettingsHelper" },
        std::pair { &parts.networkCB, "NetworkCB" },
        std::pair { &parts.bizDelegate, "BizDelegate" },
    };
    for (const auto &[registrar, name] : order) {
        if (*registrar)
            (*registrar)();
        else
            qWarning() << "Tobrin: nothing provides" << name;
        // The names of the hub's numbers come with the hub, for every page
        // that compares its properties.
        if (registrar == &parts.bizDelegate)
            HubState::registerQmlType(uri, major, minor);
    }
    qmlRegisterType<BizEV>(uri, major, minor, "BizEV");
    qmlRegisterModule(uri, major, minor);
}
