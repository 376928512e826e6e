#pragma once

#include "platform/permission_probe.h"

#include <QString>

#include <optional>

namespace pellaro::platform {

// What the permissions mean on a Linux desktop: simulated keys need an X11
// display with XTEST; Bluetooth needs BlueZ on the system bus; screen images
// need X11 (any X client may read the screen).  Nothing here can be granted
// by asking, so the requests only say so in the log (a screen request still
// takes its one-pixel image, which is harmless).
class LinuxPermissionProbe final : public PermissionProbe {
public:
    // `busAddress` empty: the system bus.  Tests give a private bus.
    explicit LinuxPermissionProbe(QString busAddress = {});

    bool checkAccessibilityPermission() override;
    void requestAccessibilityPermission() override;
    bool checkBluetoothPermission() override;
    void requestBluetoothPermission() override;
    bool checkRecordScreenPermission() override;
    void requestRecordScreenPermission() override;

private:
    QString busAddress_;
    // The last Bluetooth answer, so that a poll logs only a change.
    std::optional<bool> bluetoothReachable_;
};

} // namespace pellaro::platform
