#pragma once

#include <functional>

// Registration of the application's QML module "Tobrin" 1.0.
//
// The module's singletons and its callback type live in other parts of the
// program (application information, settings, the hub).  Those parts hand in
// a registrar for their slot with provide() before registerTypes() runs, so
// this library does not depend on them and tests can put fakes in the same
// slots.  registerTypes() runs the registrars in the module's fixed order
// (AppInfo, SettingsHelper, NetworkCB, BizDelegate, the latter followed by
// the hub's state names HubState), then registers BizEV and the module
// itself; an empty slot is skipped with a warning.  TobrinModule fills the
// slots and runs it, for the program and its tests alike.
class TobrinPlugin {
public:
    static constexpr const char *uri = "Tobrin";
    static constexpr int major = 1;
    static constexpr int minor = 0;

    enum class Slot { AppInfo, SettingsHelper, NetworkCB, BizDelegate };
    using Registrar = std::function<void()>;

    TobrinPlugin() = delete;

    // Fills (or, with an empty function, clears) a slot.
    static void provide(Slot slot, Registrar registrar);
    static void registerTypes();
};
