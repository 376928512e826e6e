#pragma once

#include "core/backend_settings.h"
#include "core/stop_signal.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace pellaro {

// Limits of one exchange.  Every exchange has a connect and a total time-out;
// an expired one fails the exchange like any other error.
struct NetOptions {
    static constexpr std::size_t kMaxReplyBytes = 8u << 20;

    std::chrono::milliseconds connectTimeout { 10000 };
    std::chrono::milliseconds totalTimeout { 30000 };
    std::string caBundle; // PEM file of trusted CAs; empty: the system's store
    std::size_t maxReplyBytes = kMaxReplyBytes;
    const std::atomic<bool> *cancel = nullptr; // raised: the exchange ends at once
    // The cloud services explain a refusal in the body of a 4xx or 5xx reply:
    // with this set, the body of any status is the reply.
    bool anyStatus = false;

    static NetOptions from(const BackendSettings &settings, const std::atomic<bool> *cancel = nullptr);
};

// Where a failed exchange stopped: the request could not be made, sending or
// receiving failed (a time-out included), the body could not be read, or the
// status was not 200.
enum class NetStage { None, Make, Send, Read, Status };

// The body of a 200 reply, or an error text (then the body is empty).
struct NetReply {
    std::string body;
    std::string error;
    NetStage stage = NetStage::None; // of the failure
    long status = 0; // the reply's HTTP status, once one was read
    bool ok() const { return error.empty(); }
};

using HeaderMap = std::map<std::string, std::string>;

// One POST of `body` to `url` (http or https, HTTP/1.1, peer verified).  Without
// a header map the only header of ours is "Content-Type: application/json";
// with one, exactly its entries.  Any status but 200 is the error
// "StatusCode: <status>", unless the options accept any status.
NetReply netPostWithHeader(
    std::string_view url, std::string_view body, const HeaderMap *headers, const NetOptions &options);

// The current Unix time in milliseconds, as decimal digits.
std::string getCurrTimestampStr();
std::string getCurrTimestampStr(std::chrono::system_clock::time_point now);

// A host-name lookup, true when it succeeds.
using HostResolver = std::function<bool(const std::string &host)>;
bool systemResolve(const std::string &host);

// True when `host` resolves within `bound`.  A lookup that outlasts the bound,
// or that `stop` (when given) interrupts, counts as failed; it finishes on its
// own thread, which holds nothing of ours.
bool CheckNetwork(const std::string &host, std::chrono::milliseconds bound,
    const HostResolver &resolve = systemResolve, StopSignal *stop = nullptr);

} // namespace pellaro
