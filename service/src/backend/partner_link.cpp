/*
 * Signs a partner link for request 10067. signPartnerLink parses the bounded JSON input, picks out
 * the partner id, the key and the serial, and, when all three are usable, appends qvsrc, qvid,
 * qvtimestamp and an HMAC-MD5 signature over them to the link. hmacMd5Hex computes the keyed
 * digest through OpenSSL and renders it as hex. UrlParamsMd5Sign hands the result to the callback.
 * registerPartnerLinkRoutes binds that call to the router, with the current Unix time in
 * milliseconds as the stamp and the config's debug flag read on each request.
 */
#include "backend/partner_link.h"

#include "backend/json_limits.h"
#include "backend/net_helper.h"
#include "core/app_config.h"
#include "core/request_router.h"
#include "core/trace.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cmath>
#include <cstdint>
#include <optional>

namespace pellaro {
namespace {

using nlohmann::json;

// The largest partner id that still fits the integer it is written from.
constexpr double kMaxPartnerId = 9.2e18;

// The partner id: a JSON number above 0, cut to its integer part.  One beyond
// the 64-bit range has no integer part to write and makes the input unusable.
std::optional<int64_t> partnerId(const json &value)
{
    // An unsigned number above INT64_MAX would turn negative when cast, so it is refused; zero is
    // refused because it is not above 0.
    if (value.is_number_unsigned()) {
        const auto id = value.get<uint64_t>();
        if (id == 0 || id > static_cast<uint64_t>(INT64_MAX))
            return std::nullopt;
        return static_cast<int64_t>(id);
    }
    if (value.is_number_integer()) {
        const auto id = value.get<int64_t>();
        return id > 0 ? std::optional(id) : std::nullopt;
    }
    // The negated test also refuses NaN. The 9.2e18 bound stays below INT64_MAX, so the cast after
    // trunc is defined. For example, 42.9 gives 42.
    if (value.is_number_float()) {
        const double id = value.get<double>();
        if (!(id > 0.0 && id <= kMaxPartnerId))
            return std::nullopt;
        return static_cast<int64_t>(std::trunc(id));
    }
    return std::nullopt;
}

std::string boolText(bool b)
{
    return b ? "true" : "false";
}

} // namespace

// OpenSSL's one-shot HMAC writes the MAC and its length (16 bytes for MD5) into the locals. A null
// return gives an empty string, which signPartnerLink would append as an empty qvsign.
std::string hmacMd5Hex(std::string_view key, std::string_view data)
{
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (HMAC(EVP_md5(), key.data(), static_cast<int>(key.size()),
            reinterpret_cast<const unsigned char *>(data.data()), data.size(), mac, &length)
        == nullptr)
        return {};
    return trace::hex(mac, length);
}

std::string signPartnerLink(
    std::string_view input, std::string_view link, const std::function<std::string()> &timestamp, bool debug)
{
    // Input that does not parse, or that parses to anything but an object, leaves the link as it
    // was.
    const json doc = parseBoundedJson(input);
    if (doc.is_discarded() || !doc.is_object())
        return std::string(link);

    // Looks a member up in the const document without throwing; a missing name gives null.
    const auto member = [&](const char *name) -> const json * {
        const auto it = doc.find(name);
        return it == doc.end() ? nullptr : &*it;
    };
    const json *agent = member("agentID");
    const json *key = member("partnerkey");
    const json *sn = member("sn");
    const bool agentIsNumber = agent != nullptr && agent->is_number();
    const bool keyIsText = key != nullptr && key->is_string();
    const bool snIsText = sn != nullptr && sn->is_string();
    // The type checks come first, so get<> is only called on a member of the matching JSON type
    // and cannot throw.
    const std::optional<int64_t> id = agentIsNumber ? partnerId(*agent) : std::nullopt;
    const std::string partnerKey = keyIsText ? key->get<std::string>() : std::string();
    const std::string serial = snIsText ? sn->get<std::string>() : std::string();

    // An empty serial still counts as usable; only the key must be non-empty. For example,
    // {"agentID":7,"partnerkey":"k","sn":""} is signed with an empty qvid.
    if (!id || partnerKey.empty() || !snIsText) {
        if (debug)
            trace::line("urlParamsMd5Sign " + boolText(agentIsNumber) + " " + boolText(keyIsText) + " "
                + boolText(snIsText) + " " + (agentIsNumber ? agent->dump() : std::string("0")) + " " + serial
                + " <key of " + std::to_string(partnerKey.size()) + " bytes>");
        return std::string(link);
    }

    // The signed text is the names and values run together in a fixed order, ending with the key
    // itself. For id 7, serial "A1", stamp "123" and key "k" it is
    // "qvsrc7qvidA1qvtimestamp123partnerkeyk". The key goes into the signature only, never into
    // the link.
    const std::string qvsrc = std::to_string(*id);
    const std::string stamp = timestamp();
    const std::string sign = hmacMd5Hex(
        partnerKey, "qvsrc" + qvsrc + "qvid" + serial + "qvtimestamp" + stamp + "partnerkey" + partnerKey);
    // A link that already carries a query gets the parameters after an "&".
    const char joiner = link.find('?') == std::string_view::npos ? '?' : '&';
    std::string out(link);
    out += joiner;
    out += "qvsrc=" + qvsrc + "&qvid=" + serial + "&qvtimestamp=" + stamp + "&qvsign=" + sign;
    return out;
}

void UrlParamsMd5Sign(std::string_view input, std::string_view link, const EventFn &cb,
    const std::function<std::string()> &timestamp, bool debug)
{
    cb(CB_EV_URL_PARAMS_MD5_SIGN, 0, 0, signPartnerLink(input, link, timestamp, debug));
}

void registerPartnerLinkRoutes(RequestRouter &router, const AppConfig &config)
{
    // The config is captured by reference, so it must outlive the router's row; its debug flag is
    // read anew on each request.
    router.add(CB_EV_URL_PARAMS_MD5_SIGN, [&config](const Request &r) {
        const auto now = [] { return getCurrTimestampStr(); };
        UrlParamsMd5Sign(r.param1, r.param2, r.reply, now, config.debug());
    });
}

} // namespace pellaro
