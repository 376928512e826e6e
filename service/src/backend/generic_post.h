#pragma once

namespace pellaro {

class RequestRouter;
class Service;
struct Request;

// The generic POST: `param1` is the URL, `param2` the JSON body.  Replies with
// the body (msg1 1) or "Net error!".
void runGenericPost(Service &service, const Request &request);

// The generic POST and the network check.
void registerGenericPostRoutes(RequestRouter &router);

} // namespace pellaro
