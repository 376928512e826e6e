#pragma once

#include "core/delivery.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace pellaro {

class Service;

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
// Each client registers its own rows (backend/routes.h, cloud/routes.h).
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

// Fills the router with the rows of every room that has request functions.
void registerRequestRoutes(RequestRouter &router);

// Runs one request to completion on the calling (worker) thread.
void runRequest(Service &service, const Request &request);

} // namespace pellaro
