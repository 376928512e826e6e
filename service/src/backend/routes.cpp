#include "backend/routes.h"

#include "backend/account_requests.h"
#include "backend/generic_post.h"
#include "core/request_dispatch.h"

namespace pellaro {

void registerBackendRoutes(RequestRouter &router)
{
    registerGenericPostRoutes(router);
    registerAccountRoutes(router);
}

} // namespace pellaro
