/*
 * Decides whether a URL sends plain HTTP to a host other than loopback, by lowering its case and
 * cutting the host out of it by hand.
 */
#include "core/plain_http.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace pellaro {
namespace {

std::string lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool isLoopbackHost(std::string_view host)
{
    if (host == "localhost" || host.ends_with(".localhost") || host == "[::1]")
        return true;
    // 127.0.0.0/8 written as a dotted quad.
    if (!host.starts_with("127."))
        return false;
    return std::all_of(host.begin(), host.end(),
        [](char c) { return c == '.' || std::isdigit(static_cast<unsigned char>(c)); });
}

} // namespace

bool plainHttpToRemoteHost(std::string_view url)
{
    const std::string text = lower(url);
    constexpr std::string_view scheme = "http://";
    if (!std::string_view(text).starts_with(scheme))
        return false;
    std::string_view rest = std::string_view(text).substr(scheme.size());
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = rest.rfind('@'); at != std::string_view::npos)
        rest = rest.substr(at + 1); // user information is not the host
    std::string_view host = rest;
    if (host.starts_with("[")) {
        // A bracketed IPv6 host keeps its brackets so that it can match "[::1]"; without a closing
        // bracket the host is empty and counts as remote.
        host = host.substr(0, host.find(']') + 1);
    } else if (const auto colon = host.find(':'); colon != std::string_view::npos) {
        host = host.substr(0, colon);
    }
    return !isLoopbackHost(host);
}

} // namespace pellaro
