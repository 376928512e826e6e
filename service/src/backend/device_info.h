#pragma once

#include "backend/backend_context.h"
#include "core/delivery.h"

#include <functional>
#include <string>

namespace pellaro {

// What the device information request reaches beyond a backend request's own.
struct DeviceInfoContext {
    BackendContext backend;
    // Runs a function on a worker of its own; false (and it never runs) once
    // the library stops.
    std::function<bool(std::function<void()>)> spawn;
    // The network check's probe: true when the network is up.
    std::function<bool()> networkUp;
    // Waits, on the calling worker, until the telemetry link may start, and
    // starts it; the link reports through `cb`.
    std::function<void(const EventFn &cb)> startTelemetry;
};

// Starts the device information request for `serial` on a worker of its own;
// its reply (and anything it starts later) reports through `cb`.  Returns at once.
void startDeviceInfoRequest(const DeviceInfoContext &ctx, std::string serial, EventFn cb);

// The device information request itself, run to its end on the calling worker:
// fills the cloud credentials, the authorised device and its user token, and
// the telemetry settings, and reports the registration record (10037) or one
// failure (9999).
void AuthRequest(const DeviceInfoContext &ctx, const std::string &serial, const EventFn &cb);

// The network check request: when the probe host resolves and a serial number
// is known, the device information request for it, answered through `reply`.
// Otherwise nothing is reported.
void runNetworkCheck(const DeviceInfoContext &ctx, const std::string &deviceSerial, const EventFn &reply);

} // namespace pellaro
