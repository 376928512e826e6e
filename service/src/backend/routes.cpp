#include "backend/routes.h"

#include "backend/account_requests.h"
#include "backend/generic_post.h"
#include "backend/list_requests.h"
#include "backend/partner_link.h"
#include "backend/update_client.h"
#include "core/request_dispatch.h"

namespace pellaro {

void registerBackendRoutes(RequestRouter &router)
{
    registerGenericPostRoutes(router);
    registerListRoutes(router);
    registerPartnerLinkRoutes(router);
    registerUpdateRoutes(router);
    registerAccountRoutes(router);
}

} // namespace pellaro
