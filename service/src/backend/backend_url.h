#pragma once

#include <string>
#include <string_view>

namespace pellaro {

// base + "/api/" + name + "?timestamp=" + timestamp + "&sign=" + sign, joined
// as they are: the parts are ours (name), digits (timestamp) or agreed with the
// backend (base, sign).
std::string backendRequestUrl(
    std::string_view baseUrl, std::string_view name, std::string_view timestamp, std::string_view sign);

// True for an "http://" URL whose host is not a loopback address (localhost,
// 127.0.0.0/8, ::1).  Scheme and host are compared ignoring case.
bool plainHttpToRemoteHost(std::string_view url);

} // namespace pellaro
