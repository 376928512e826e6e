/*
 * Builds the hub's dependencies: a new service link, HID and BLE transports over their managers'
 * shared instances, a device watcher, and the desktop platform over the settings instance. The
 * caller owns all five through the returned unique pointers.
 */
#include "app/hub_composition.h"

#include "core/settings_helper.h"
#include "device/ble/ble_api_manager.h"
#include "device/hid/hid_api_manager.h"
#include "device/hid/qdevicewatcher.h"
#include "hub/biz_service_link.h"
#include "hub/ble_transport.h"
#include "hub/desktop_hub_platform.h"
#include "hub/hid_transport.h"

#include <memory>

HubDependencies composeHub()
{
    HubDependencies deps;
    deps.service = std::make_unique<BizServiceLink>();
    deps.hid = std::make_unique<HidTransport>(*HIDApiManager::Instance());
    deps.ble = std::make_unique<BleTransport>(*BLEApiManager::Instance());
    deps.watcher = std::make_unique<QDeviceWatcher>();
    deps.platform = std::make_unique<DesktopHubPlatform>(*SettingsHelper::Instance());
    return deps;
}
