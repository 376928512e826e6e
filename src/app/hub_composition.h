#pragma once

#include "hub/hub_dependencies.h"

// What the program's hub drives: the USB receiver transport on hidraw, the
// Bluetooth LE transport on BlueZ, the receiver watcher on udev and the
// desktop side on the settings, the X11 layers and the recorder.
HubDependencies composeHub();
