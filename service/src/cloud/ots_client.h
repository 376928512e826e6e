#pragma once

#include "backend/net_helper.h"
#include "core/delivery.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pellaro {

class AppConfig;
class IdentityStore;
struct ChanMsg;
template <typename T> class BoundedQueue;

// The machine translation client: one signed HTTPS POST per text.
namespace ots {

inline constexpr std::string_view kPath = "/v2/ots";
inline constexpr std::string_view kAuthError = "Authentication Error!";
inline constexpr std::string_view kRequestError = "http post Error!";

// What a translation reads, and where its usage record goes.
struct Context {
    AppConfig &config;
    IdentityStore &identity;
    BoundedQueue<ChanMsg> *usage = nullptr;
    const std::atomic<bool> *cancel = nullptr; // raised: the exchange ends at once
    std::function<std::chrono::system_clock::time_point()> wallClock = std::chrono::system_clock::now;
};

// How a translation ended.
struct Outcome {
    enum Kind { Translated, Failed, NoCoins };
    Kind kind = Failed;
    std::string text; // the translation, or the failure's text
};

// Standard Base64 of the SHA-256 digest of `body`.
std::string signBody(std::string_view body);

// HMAC-SHA256 (Base64) over "host: <host>\n" (when host is not empty),
// "date: <date>\n", "<method> <path> <protocol>\n" and "digest: <digest>".
std::string generateSignature(std::string_view host, std::string_view date, std::string_view method,
    std::string_view path, std::string_view protocol, std::string_view digest, std::string_view secret);

// The request body: keys sorted, no spaces, the text as Base64.
std::string requestBody(
    std::string_view appId, std::string_view text, std::string_view from, std::string_view to);

// The signed headers of one request carrying exactly `body`.
HeaderMap requestHeaders(std::string_view host, std::string_view body, std::string_view apiKey,
    std::string_view secret, std::chrono::system_clock::time_point now);

// Runs one translation to completion on the calling thread.  On success the
// usage record of `event` is queued (waiting while the queue is full).
Outcome translate(const Context &ctx, std::string_view text, int64_t event, std::string_view from,
    std::string_view to, int64_t duration);

// translate(), reported as exactly one event through `cb`: the translation as
// (event, 0, 0, text), a failure as (event, -1, 0, its text), the coin gate as
// CB_EV_COIN_NOT_ENOUGH with an empty text.
void otsTrans(const Context &ctx, std::string_view text, int64_t event, const EventFn &cb,
    std::string_view from, std::string_view to, int64_t duration);

} // namespace ots
} // namespace pellaro
