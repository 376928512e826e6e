#pragma once

namespace pellaro {

class RequestRouter;

// The backend clients' request rows.  A new client adds its own registration
// function to routes.cpp.
void registerBackendRoutes(RequestRouter &router);

} // namespace pellaro
