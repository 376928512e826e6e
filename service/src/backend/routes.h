#pragma once

#include <functional>
#include <string>

namespace pellaro {

class RequestRouter;
struct DeviceInfoContext;

// The backend clients' request rows, bound to what they reach of the library
// (`deviceSerial`: the serial number the mouse told, for the network check).
// A new client adds its own registration function to routes.cpp.
void registerBackendRoutes(
    RequestRouter &router, const DeviceInfoContext &ctx, std::function<std::string()> deviceSerial);

} // namespace pellaro
