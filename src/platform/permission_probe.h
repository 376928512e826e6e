#pragma once

namespace pellaro::platform {

// The three desktop permissions the application depends on, numbered as the
// UI numbers them: 1 accessibility (simulated keys), 2 Bluetooth, 3 screen
// capture.
class PermissionProbe {
public:
    virtual ~PermissionProbe();

    virtual bool checkAccessibilityPermission() = 0;
    virtual void requestAccessibilityPermission() = 0;
    virtual bool checkBluetoothPermission() = 0;
    virtual void requestBluetoothPermission() = 0;
    virtual bool checkRecordScreenPermission() = 0;
    virtual void requestRecordScreenPermission() = 0;

    // By number; an unknown number reads as granted and requests nothing.
    bool checkPremission(int index);
    void requestPremission(int index);
};

} // namespace pellaro::platform
