#pragma once

#include <memory>

namespace pellaro::platform {

class KeyInjector;
class PermissionProbe;

// The process-wide implementations behind the desktop functions: XTEST keys
// and the Linux permission probe, made on first use on the GUI thread.  Tests
// put fakes in their place.
class DesktopBackends {
public:
    static KeyInjector &keyInjector();
    static PermissionProbe &permissionProbe();

    static void setKeyInjector(std::unique_ptr<KeyInjector> injector);
    static void setPermissionProbe(std::unique_ptr<PermissionProbe> probe);
};

} // namespace pellaro::platform
