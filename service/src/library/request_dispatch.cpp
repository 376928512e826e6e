/*
 * Fills the request router with the backend and cloud routes, and runs each request by looking up
 * its code.
 */
#include "library/request_dispatch.h"

#include "backend/routes.h"
#include "cloud/routes.h"
#include "library/service.h"

namespace pellaro {

void registerRequestRoutes(RequestRouter &router, Service &service)
{
    registerBackendRoutes(
        router, service.deviceInfoContext(), [&service] { return service.devBiz().deviceSerial(); });
    registerCloudRoutes(router, service.translationContext());
}

void runRequest(Service &service, const Request &request)
{
    // A code with no registered row runs nothing, and its reply adapter is never called.
    if (const RequestFn *fn = service.requests().find(request.code))
        (*fn)(request);
}

} // namespace pellaro
