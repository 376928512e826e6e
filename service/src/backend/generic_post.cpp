/*
 * Routes two requests. The generic POST sends the caller's URL and body as JSON and answers with
 * the reply body or an error. The network check hands runNetworkCheck the serial that is known
 * when the request arrives.
 */
#include "backend/generic_post.h"

#include "backend/device_info.h"
#include "backend/net_helper.h"
#include "core/app_config.h"
#include "core/request_router.h"
#include "core/stop_signal.h"

namespace pellaro {

void runGenericPost(const BackendContext &ctx, const Request &request)
{
    const NetReply reply = netPostWithHeader(
        request.param1, request.param2, nullptr, NetOptions::from(ctx.config.backend(), &ctx.stop.flag()));
    if (!reply.ok()) {
        // A failed exchange during a stop is dropped. Any other failed exchange gets one error
        // reply.
        if (ctx.stop.raised())
            return; // cut short by the library's stop: nobody is left to tell
        request.reply(CB_EV_ERRROR, 0, 0, "Net error!");
        return;
    }
    request.reply(CB_EV_NET_POST, 1, 0, reply.body);
}

void registerGenericPostRoutes(
    RequestRouter &router, const DeviceInfoContext &ctx, std::function<std::string()> deviceSerial)
{
    router.add(CB_EV_NET_POST,
        [backend = ctx.backend](const Request &request) { runGenericPost(backend, request); });
    // deviceSerial is called on each check, not at registration, so a serial learned later is
    // still used.
    router.add(CB_EV_NET_CHECK, [ctx, deviceSerial = std::move(deviceSerial)](const Request &request) {
        runNetworkCheck(ctx, deviceSerial(), request.reply);
    });
}

} // namespace pellaro
