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

namespace {

constexpr std::array kOrder = {
    std::pair { TobrinPlugin::Slot::AppInfo, "AppInfo" },
    std::pair { TobrinPlugin::Slot::SettingsHelper, "SettingsHelper" },
    std::pair { TobrinPlugin::Slot::NetworkCB, "NetworkCB" },
    std::pair { TobrinPlugin::Slot::BizDelegate, "BizDelegate" },
};

std::array<TobrinPlugin::Registrar, kOrder.size()> &registrars()
{
    static std::array<TobrinPlugin::Registrar, kOrder.size()> table;
    return table;
}

} // namespace

void TobrinPlugin::provide(Slot slot, Registrar registrar)
{
    registrars().at(static_cast<size_t>(slot)) = std::move(registrar);
}

void TobrinPlugin::registerTypes()
{
    initModuleResources();
    for (const auto &[slot, name] : kOrder) {
        const Registrar &registrar = registrars().at(static_cast<size_t>(slot));
        if (registrar)
            registrar();
        else
            qWarning() << "Tobrin: nothing provides" << name;
        // The names of the hub's numbers come with the hub, for every page
        // that compares its properties.
        if (slot == Slot::BizDelegate)
            HubState::registerQmlType(uri, major, minor);
    }
    qmlRegisterType<BizEV>(uri, major, minor, "BizEV");
    qmlRegisterModule(uri, major, minor);
}
