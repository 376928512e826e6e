#pragma once

#include "hub/hub_dependencies.h"

// What the program's hub drives: the USB receiver transport on hidraw, no
// Bluetooth LE transport yet, the receiver watcher on udev and the desktop
// side on the settings and the X11 layers.
HubDependencies composeHub();
