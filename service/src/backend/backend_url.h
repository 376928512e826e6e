#pragma once

#include <string>
#include <string_view>

namespace pellaro {

// base + "/api/" + name + "?timestamp=" + timestamp + "&sign=" + sign, joined
// as they are: the parts are ours (name), digits (timestamp) or agreed with the
// backend (base, sign).
std::string backendRequestUrl(
    std::string_view baseUrl, std::string_view name, std::string_view timestamp, std::string_view sign);

} // namespace pellaro
