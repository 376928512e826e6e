/*
 * Joins the URL without escaping, for example B/api/get_deviceInfo?timestamp=1700&sign=S; the
 * extra 24 reserved bytes cover the 22 literal characters.
 */
#include "backend/backend_url.h"

namespace pellaro {

std::string backendRequestUrl(
    std::string_view baseUrl, std::string_view name, std::string_view timestamp, std::string_view sign)
{
    std::string url;
    url.reserve(baseUrl.size() + name.size() + timestamp.size() + sign.size() + 24);
    url.append(baseUrl).append("/api/").append(name);
    url.append("?timestamp=").append(timestamp).append("&sign=").append(sign);
    return url;
}

} // namespace pellaro
