#pragma once

#include "core/delivery.h"

#include <string>

namespace pellaro {

class Service;

// Starts the device information request for `serial` on a worker of its own;
// its reply (and anything it starts later) reports through `cb`.  Returns at once.
void startDeviceInfoRequest(Service &service, std::string serial, EventFn cb);

// The device information request itself, run to its end on the calling worker:
// fills the cloud credentials, the authorised device and its user token, and
// the telemetry settings, and reports the registration record (10037) or one
// failure (9999).
void AuthRequest(Service &service, const std::string &serial, const EventFn &cb);

// The network check request: when the probe host resolves and a serial number
// is known, the device information request for it, answered through `reply`.
// Otherwise nothing is reported.
void runNetworkCheck(Service &service, const std::string &deviceSerial, const EventFn &reply);

} // namespace pellaro
