#pragma once

#include <functional>

// Registration of the application's QML module "Tobrin" 1.0: its name and
// version, and the order in which its types are registered.
//
// The objects behind the module's singletons and its callback type live in
// other parts of the program (application information, settings, the hub),
// which this library does not depend on: each comes as a registrar, a
// function that registers it.  registerTypes() runs them in the module's
// fixed order (AppInfo, SettingsHelper, NetworkCB, BizDelegate, the latter
// followed by the hub's state names HubState), then registers BizEV and the
// module itself; a missing registrar is skipped with a warning.  How the
// registrars are made, for the program's one engine or a test runner's many,
// and what else an engine needs, is TobrinModule's part.
class TobrinPlugin {
public:
    static constexpr const char *uri = "Tobrin";
    static constexpr int major = 1;
    static constexpr int minor = 0;

    using Registrar = std::function<void()>;

    // What registers the module's four parts from elsewhere.
    struct Parts {
        Registrar appInfo;
        Registrar settingsHelper;
        Registrar networkCB;
        Registrar bizDelegate;
    };

    TobrinPlugin() = delete;

    static void registerTypes(const Parts &parts);
};
