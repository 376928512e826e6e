#include "request_dispatch.h"

#include "ai_use_count.h"
#include "device_info.h"
#include "net_helper.h"
#include "service.h"

#include <nlohmann/json.hpp>

#include <limits>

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

void registerRequestRoutes(RequestRouter &router)
{
    // Request functions register here as the clients behind them exist.
    router.add(CB_EV_NET_POST, runGenericPost);
    router.add(CB_EV_NET_CHECK, [](Service &service, const Request &request) {
        runNetworkCheck(service, service.devBiz().deviceSerial(), request.reply);
    });
}

void runRequest(Service &service, const Request &request)
{
    if (const RequestFn *fn = service.requests().find(request.code))
        (*fn)(service, request);
}

void runOcr(Service &service, const std::string &imageBase64)
{
    // No recognition client is linked in yet: the request ends without a result.
    (void)service;
    (void)imageBase64;
}

void setDpi(Service &service, const std::string &dpi)
{
    // Without a telemetry link there is nothing to publish, and the level is
    // not stored.
    (void)service;
    (void)dpi;
}

std::optional<ChanMsg> usageMessage(std::string_view type, std::string_view json)
{
    if (type != "visit_app")
        return std::nullopt;
    const auto doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object())
        return std::nullopt;

    VisitAppItem item;
    const std::pair<const char *, int64_t *> fields[] = {
        {"appID", &item.AppID}, {"appSource", &item.AppSource}, {"duration", &item.Duration}};
    for (const auto &[name, target] : fields) {
        const auto it = doc.find(name);
        if (it == doc.end() || it->is_null())
            continue;
        if (it->is_number_unsigned()) {
            const auto value = it->get<uint64_t>();
            if (value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
                return std::nullopt;
            *target = static_cast<int64_t>(value);
        } else if (it->is_number_integer()) {
            *target = it->get<int64_t>();
        } else {
            return std::nullopt;
        }
    }
    ChanMsg msg;
    msg.ID = 6;
    msg.AUData.Vai = item;
    return msg;
}

} // namespace pellaro
