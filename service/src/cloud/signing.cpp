/*
 * Holds the signing helpers shared by the cloud clients: standard Base64, HMAC-SHA256,
 * fixed-English HTTP dates, form-query escaping, and the signed WebSocket URL of the dictation
 * service. signDictationUrl composes the others: it signs host, date and request line with
 * hmacsign, wraps the signature in an authorization header, encodes that header with base64, and
 * escapes every query value with queryEscape.
 */
#include "cloud/signing.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <ctime>
#include <stdexcept>

namespace pellaro::signing {

std::string base64(std::span<const uint8_t> bytes)
{
    // The output is sized for padded output, 4 × ceil(n / 3) characters; for example, 5 bytes need
    // 8 characters.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    // An empty input returns an empty string without calling OpenSSL.
    if (bytes.empty())
        return out;
    const int written = EVP_EncodeBlock(
        reinterpret_cast<unsigned char *>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
    // The resize trims the string to the length that OpenSSL reports, so only the characters
    // actually written remain.
    out.resize(static_cast<std::size_t>(written));
    return out;
}

std::string base64(std::string_view text)
{
    // The string's bytes are encoded as they are, with no character conversion.
    return base64(std::span(reinterpret_cast<const uint8_t *>(text.data()), text.size()));
}

std::string hmacsign(std::string_view data, std::string_view secret)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest {};
    unsigned int length = 0;
    // An empty key is still a key: HMAC() wants a non-null pointer for it.
    static const unsigned char kEmpty = 0;
    // secret.size() stays 0 with the dummy pointer, so the key is genuinely empty; an empty data
    // view is handled the same way.
    const void *key = secret.empty() ? static_cast<const void *>(&kEmpty) : secret.data();
    const unsigned char *dataBytes
        = data.empty() ? &kEmpty : reinterpret_cast<const unsigned char *>(data.data());
    if (HMAC(EVP_sha256(), key, static_cast<int>(secret.size()), dataBytes, data.size(), digest.data(),
            &length)
        == nullptr)
        throw std::runtime_error("HMAC-SHA256 failed");
    return base64(std::span<const uint8_t>(digest.data(), length));
}

std::string httpDate(std::chrono::system_clock::time_point when, std::string_view zone)
{
    static constexpr const char *kDays[] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
    static constexpr const char *kMonths[]
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    // gmtime_r converts to UTC whatever the process time zone, and the names come from fixed
    // tables rather than strftime, so the locale never applies.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc {};
    gmtime_r(&seconds, &utc);
    auto two = [](int v) {
        // The lambda writes exactly two digits: for example, 7 becomes "07", and only the last two
        // digits of larger values are kept.
        return std::string { static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10) };
    };
    std::string out;
    out.reserve(32);
    out += kDays[utc.tm_wday];
    out += ", ";
    out += two(utc.tm_mday);
    out += ' ';
    out += kMonths[utc.tm_mon];
    out += ' ';
    out += std::to_string(utc.tm_year + 1900);
    out += ' ';
    out += two(utc.tm_hour) + ':' + two(utc.tm_min) + ':' + two(utc.tm_sec);
    out += ' ';
    out += zone;
    return out;
}

std::string queryEscape(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // These are the RFC 3986 unreserved characters.
        const bool unreserved = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9')
            || b == '-' || b == '_' || b == '.' || b == '~';
        if (unreserved) {
            out += c;
        } else if (b == ' ') {
            // A space becomes "+", as in form encoding, rather than %20.
            out += '+';
        } else {
            out += '%';
            // For example, "/" (0x2F) becomes "%2F", so "a b/" escapes to "a+b%2F".
            out += kHex[b >> 4];
            out += kHex[b & 0x0F];
        }
    }
    return out;
}

SignedRequest signDictationUrl(std::string_view host, uint16_t port, std::string_view path,
    std::string_view apiKey, std::string_view secret, std::chrono::system_clock::time_point now)
{
    const std::string date = httpDate(now, "UTC");
    std::string signedText;
    signedText.append("host: ").append(host).append("\n");
    signedText.append("date: ").append(date).append("\n");
    // Unlike the translation signature, this one has no digest line and the request line ends
    // without "\n".
    signedText.append("GET ").append(path).append(" HTTP/1.1");
    const std::string signature = hmacsign(signedText, secret);

    std::string authorization = "hmac username=\"";
    authorization.append(apiKey);
    authorization.append("\", algorithm=\"hmac-sha256\", headers=\"host date request-line\", signature=\"");
    authorization.append(signature).append("\"");

    // Keys in sorted order: authorization, date, host.
    std::string query = "authorization=" + queryEscape(base64(authorization));
    query += "&date=" + queryEscape(date);
    query += "&host=" + queryEscape(host);

    SignedRequest request;
    request.target = std::string(path) + "?" + query;
    request.url = "wss://" + std::string(host);
    // The default port 443 is left out of the URL; any other port, such as 8443, is appended as
    // ":8443".
    if (port != 443) {
#if defined(__GNUC__) && !defined(__clang__)
// GCC 12 at -O3 reports a -Wrestrict overlap inside the inlined string
// concatenation below that cannot happen (GCC bug 105329); only here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
        request.url += ":" + std::to_string(port);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    }
    // The URL ends with the same target that the handshake sends, so both carry an identical
    // signed query.
    request.url += request.target;
    return request;
}

} // namespace pellaro::signing
