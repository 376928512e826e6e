/*
 * Registers the request rows of all backend clients in one place. Each client's registration gets
 * the part of the context it uses: the generic posts get the whole context and the serial
 * callback, the others the backend context or its config.
 */
#include "backend/routes.h"

#include "backend/account_requests.h"
#include "backend/device_info.h"
#include "backend/generic_post.h"
#include "backend/list_requests.h"
#include "backend/partner_link.h"
#include "backend/update_client.h"
#include "core/request_router.h"

namespace pellaro {

void registerBackendRoutes(
    RequestRouter &router, const DeviceInfoContext &ctx, std::function<std::string()> deviceSerial)
{
    registerGenericPostRoutes(router, ctx, std::move(deviceSerial));
    registerListRoutes(router, ctx.backend);
    registerPartnerLinkRoutes(router, ctx.backend.config);
    registerUpdateRoutes(router, ctx.backend);
    registerAccountRoutes(router, ctx.backend);
}

} // namespace pellaro
