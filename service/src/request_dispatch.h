#pragma once

#include "delivery.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pellaro {

class Service;
struct ChanMsg;

// One BizNet request as its worker sees it; `reply` is the request's reply
// adapter (its own callback, msg2 replaced by the caller's tag).
struct Request {
    int64_t code = 0;
    std::string param1;
    std::string param2;
    EventFn reply;
};

using RequestFn = std::function<void(Service &, const Request &)>;

// Request kind -> request function.  A kind without a row gets no reply.
class RequestRouter {
public:
    void add(int64_t code, RequestFn fn) { routes_[code] = std::move(fn); }
    const RequestFn *find(int64_t code) const
    {
        const auto it = routes_.find(code);
        return it == routes_.end() ? nullptr : &it->second;
    }

private:
    std::map<int64_t, RequestFn> routes_;
};

// Fills the router with every request function the library has.
void registerRequestRoutes(RequestRouter &router);

// The generic POST: `param1` is the URL, `param2` the JSON body.  Replies with
// the body (msg1 1) or "Net error!".
void runGenericPost(Service &service, const Request &request);

// Runs one request to completion on the calling (worker) thread.
void runRequest(Service &service, const Request &request);

// The OCR entry: runs on its own worker with the screenshot's base64 text.
void runOcr(Service &service, const std::string &imageBase64);

// The DPI entry: hands the level to the telemetry link when it is connected.
void setDpi(Service &service, const std::string &dpi);

// Decodes a usage record; only "visit_app" with a JSON object whose members
// are integers makes a message.
std::optional<ChanMsg> usageMessage(std::string_view type, std::string_view json);

} // namespace pellaro
