/*
 * Number-based dispatch over the probe's virtual permission checks and requests, mapping 1, 2 and
 * 3 to accessibility, Bluetooth and screen capture.
 */
#include "platform/permission_probe.h"

namespace pellaro::platform {

PermissionProbe::~PermissionProbe() = default;

bool PermissionProbe::checkPremission(int index)
{
    switch (index) {
    case 1:
        return checkAccessibilityPermission();
    case 2:
        return checkBluetoothPermission();
    case 3:
        return checkRecordScreenPermission();
    // Any other number, including 0, reads as granted.
    default:
        return true;
    }
}

void PermissionProbe::requestPremission(int index)
{
    switch (index) {
    case 1:
        requestAccessibilityPermission();
        break;
    case 2:
        requestBluetoothPermission();
        break;
    case 3:
        requestRecordScreenPermission();
        break;
    default:
        break;
    }
}

} // namespace pellaro::platform
