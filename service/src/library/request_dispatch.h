#pragma once

#include "core/request_router.h"

namespace pellaro {

class Service;

// Fills the router with the rows of every room that has request functions,
// each bound to what it reaches of `service`.
void registerRequestRoutes(RequestRouter &router, Service &service);

// Runs one request to completion on the calling (worker) thread.
void runRequest(Service &service, const Request &request);

} // namespace pellaro
