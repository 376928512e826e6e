#pragma once

#include "backend/backend_context.h"

#include <functional>
#include <string>

namespace pellaro {

class RequestRouter;
struct DeviceInfoContext;
struct Request;

// The generic POST: `param1` is the URL, `param2` the JSON body.  Replies with
// the body (msg1 1) or "Net error!".
void runGenericPost(const BackendContext &ctx, const Request &request);

// The generic POST and the network check, which asks `deviceSerial` for the
// serial number the mouse told.
void registerGenericPostRoutes(
    RequestRouter &router, const DeviceInfoContext &ctx, std::function<std::string()> deviceSerial);

} // namespace pellaro
