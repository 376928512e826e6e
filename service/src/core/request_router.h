#pragma once

#include "core/delivery.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace pellaro {

// One BizNet request as its worker sees it; `reply` is the request's reply
// adapter (its own callback, msg2 replaced by the caller's tag).
struct Request {
    int64_t code = 0;
    std::string param1;
    std::string param2;
    EventFn reply;
};

// A request function, with what it reaches of the library bound in when its
// row is registered.
using RequestFn = std::function<void(const Request &)>;

// Request kind -> request function.  A kind without a row gets no reply.
// Each room with request functions registers its own rows (backend/routes.h,
// cloud/routes.h).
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

} // namespace pellaro
