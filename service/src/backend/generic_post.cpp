#include "backend/generic_post.h"

#include "backend/device_info.h"
#include "backend/net_helper.h"
#include "core/request_dispatch.h"
#include "core/service.h"

namespace pellaro {

void runGenericPost(Service &service, const Request &request)
{
    const NetReply reply = netPostWithHeader(request.param1, request.param2, nullptr,
        NetOptions::from(service.config().backend(), &service.stopSignal().flag()));
    if (!reply.ok()) {
        if (service.stopSignal().raised())
            return; // cut short by the library's stop: nobody is left to tell
        request.reply(CB_EV_ERRROR, 0, 0, "Net error!");
        return;
    }
    request.reply(CB_EV_NET_POST, 1, 0, reply.body);
}

void registerGenericPostRoutes(RequestRouter &router)
{
    router.add(CB_EV_NET_POST, runGenericPost);
    router.add(CB_EV_NET_CHECK, [](Service &service, const Request &request) {
        runNetworkCheck(service, service.devBiz().deviceSerial(), request.reply);
    });
}

} // namespace pellaro
