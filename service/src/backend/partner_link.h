#pragma once

#include "core/delivery.h"

#include <functional>
#include <string>
#include <string_view>

namespace pellaro {

class AppConfig;
class RequestRouter;

// HMAC-MD5 (RFC 2104) of `data` keyed with `key`, as 32 lower-case hex digits.
std::string hmacMd5Hex(std::string_view key, std::string_view data);

// The link with the partner id, the serial, the time stamp and their signature
// appended, or the link unchanged when `input` is not a usable JSON object
// ({"agentID": number > 0, "partnerkey": non-empty text, "sn": text}).
// `timestamp` is asked only when the input is usable.  With `debug` set an
// unusable object is traced (the partner key by its length only).
std::string signPartnerLink(
    std::string_view input, std::string_view link, const std::function<std::string()> &timestamp, bool debug);

// Request 10067: always answers with 10067 and the signed or unchanged link.
void UrlParamsMd5Sign(std::string_view input, std::string_view link, const EventFn &cb,
    const std::function<std::string()> &timestamp, bool debug);

// The row of request 10067; `config` tells whether traces are on.
void registerPartnerLinkRoutes(RequestRouter &router, const AppConfig &config);

} // namespace pellaro
