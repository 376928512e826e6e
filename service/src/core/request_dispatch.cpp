/*
 * Fills the request router with the backend and cloud rows and runs a request by its code; an
 * unknown code runs nothing.
 */
#include "core/request_dispatch.h"

#include "backend/routes.h"
#include "cloud/routes.h"
#include "core/service.h"

namespace pellaro {

void registerRequestRoutes(RequestRouter &router)
{
    registerBackendRoutes(router);
    registerCloudRoutes(router);
}

void runRequest(Service &service, const Request &request)
{
    if (const RequestFn *fn = service.requests().find(request.code))
        (*fn)(service, request);
}

} // namespace pellaro
