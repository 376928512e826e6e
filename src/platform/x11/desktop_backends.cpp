/*
 * Keeps one key injector and one permission probe for the process in function-local static slots:
 * a getter fills its empty slot with the X11 implementation, and a setter replaces whatever the
 * slot holds.
 */
#include "platform/x11/desktop_backends.h"

#include "platform/x11/linux_permission_probe.h"
#include "platform/x11/xtest_key_injector.h"

#include <utility>

namespace pellaro::platform {
namespace {

std::unique_ptr<KeyInjector> &injectorSlot()
{
    static std::unique_ptr<KeyInjector> slot;
    return slot;
}

std::unique_ptr<PermissionProbe> &probeSlot()
{
    static std::unique_ptr<PermissionProbe> slot;
    return slot;
}

} // namespace

KeyInjector &DesktopBackends::keyInjector()
{
    auto &slot = injectorSlot();
    if (!slot)
        slot = std::make_unique<XTestKeyInjector>();
    return *slot;
}

PermissionProbe &DesktopBackends::permissionProbe()
{
    auto &slot = probeSlot();
    if (!slot)
        slot = std::make_unique<LinuxPermissionProbe>();
    return *slot;
}

void DesktopBackends::setKeyInjector(std::unique_ptr<KeyInjector> injector)
{
    // A null injector empties the slot, so the next keyInjector() call makes a new
    // XTestKeyInjector.
    injectorSlot() = std::move(injector);
}

void DesktopBackends::setPermissionProbe(std::unique_ptr<PermissionProbe> probe)
{
    probeSlot() = std::move(probe);
}

} // namespace pellaro::platform
