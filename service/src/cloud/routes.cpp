#include "cloud/routes.h"

#include "core/request_dispatch.h"
#include "core/service.h"

namespace pellaro {

void registerCloudRoutes(RequestRouter &router)
{
    // No cloud client answers a BizNet request yet.
    (void)router;
}

void runOcr(Service &service, const std::string &imageBase64)
{
    // No recognition client is linked in yet: the request ends without a result.
    (void)service;
    (void)imageBase64;
}

void setDpi(Service &service, const std::string &dpi)
{
    // Without a connected telemetry link there is nothing to publish, and the
    // level is not stored.
    service.telemetryLink().setDpi(dpi);
}

} // namespace pellaro
