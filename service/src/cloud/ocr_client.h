#pragma once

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

// The document OCR client: one signed HTTPS POST per screenshot.
namespace ocr {

inline constexpr std::string_view kPath = "/v1/private/hh_ocr_recognize_doc";
inline constexpr std::string_view kAuthError = "Authentication Error!";

// What a recognition reads.
struct Context {
    AppConfig &config;
    IdentityStore &identity;
    const std::atomic<bool> *cancel = nullptr; // raised: the exchange ends at once
    std::function<std::chrono::system_clock::time_point()> wallClock = std::chrono::system_clock::now;
};

// The parts of a URL: Schema "https://", Host (with a port if the URL has
// one), Path (from the first "/" after the host, query included).
struct Url {
    std::string Host;
    std::string Path;
    std::string Schema;
};

// False, with "invalid request url: <url>" in `error`, when the URL has no
// scheme or no path.
bool parseURL(std::string_view url, Url &out, std::string &error);

// `hosturl` with the query that signs "host", "date" and the request line
// "<method> <path> HTTP/1.1" (keys authorization, date, host).  Empty, with
// `error`, when the URL does not parse.
std::string assembleWsAuthURL(std::string_view hosturl, std::string_view method, std::string_view apiKey,
    std::string_view apiSecret, std::chrono::system_clock::time_point now, std::string &error);

// The request body: keys sorted, no spaces, the image exactly as given.
std::string requestBody(std::string_view appId, std::string_view imageBase64);

// Decodes the reply's "text" member (standard Base64 of the result document)
// and reads the document's whole text.  False, with the error, otherwise.
bool ParseOCRResponse(std::string_view text, std::string &wholeText, std::string &error);

// Recognises one image on the calling worker and reports exactly once through
// `cb`: (CB_EV_XUNFEI_OCR_FINISH, 1, 0, text), (CB_EV_XUNFEI_OCR_FINISH, 0, 0,
// failure text) or (CB_EV_COIN_NOT_ENOUGH, 0, 0, "").
void ocr(const Context &ctx, const std::string &imageBase64, const EventFn &cb);

} // namespace ocr
} // namespace pellaro
