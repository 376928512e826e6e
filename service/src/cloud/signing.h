#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Request signing shared by the cloud clients: HMAC-SHA256, standard Base64,
// HTTP dates and form-query escaping.  Every function is locale-independent,
// because the peers reject dates and escapes written in a local language.
namespace pellaro::signing {

// Standard Base64 (alphabet ending in "+" and "/", "=" fill).
std::string base64(std::span<const uint8_t> bytes);
std::string base64(std::string_view text);

// Standard Base64 of HMAC-SHA256 over `data`, keyed with the bytes of `secret`.
std::string hmacsign(std::string_view data, std::string_view secret);

// "Fri, 05 May 2023 10:43:39 " followed by `zone`: English day and month
// names, UTC time, whatever the process locale.
std::string httpDate(std::chrono::system_clock::time_point when, std::string_view zone);

// HTML-form escaping of one query key or value: letters, digits and "-_.~"
// stay, a space becomes "+", every other byte becomes %XX (upper-case hex).
std::string queryEscape(std::string_view text);

// What a dictation connection needs to open its signed WebSocket URL.
struct SignedRequest {
    std::string url; // wss://host[:port]/path?query
    std::string target; // path?query, the request target of the handshake
};

// The signed URL of the streaming dictation service: the signature covers the
// host name, the date (written with the zone "UTC") and "GET <path> HTTP/1.1".
SignedRequest signDictationUrl(std::string_view host, uint16_t port, std::string_view path,
    std::string_view apiKey, std::string_view secret, std::chrono::system_clock::time_point now);

} // namespace pellaro::signing
