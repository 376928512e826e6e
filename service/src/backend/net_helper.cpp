/*
 * Posts one body over HTTP(S) through curl::api() and sorts every failure by stage: making the
 * request, sending it, reading the reply, or a non-200 status. The reply goes into a Sink capped
 * at maxReplyBytes. The transfer polls an optional cancel flag through the progress callback.
 * Failures come back with an empty body and, except for a bad status, are traced. It also supplies
 * millisecond timestamps and a network probe that resolves a host on a detached thread while the
 * caller waits, bounded by time and by stop.
 */
#include "backend/net_helper.h"

#include "backend/curl_api.h"
#include "core/trace.h"

#include <netdb.h>
#include <sys/socket.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace pellaro {
namespace {

using curl::EasyHandle;
using curl::HeaderList;

struct Sink {
    std::string body;
    std::size_t limit = 0;
    bool overflow = false;
};

size_t writeBody(char *data, size_t size, size_t count, void *user)
{
    auto *sink = static_cast<Sink *>(user);
    const size_t bytes = size * count;
    // For example, with a limit of 1000, 900 bytes held and a 200-byte chunk, the total of 1100 is
    // over the limit. The whole chunk is refused, so the body never holds part of a chunk.
    if (sink->body.size() + bytes > sink->limit) {
        sink->overflow = true;
        return 0; // makes the transfer fail
    }
    sink->body.append(data, bytes);
    return bytes;
}

int progress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *cancel = static_cast<const std::atomic<bool> *>(user);
    // A non-zero return makes libcurl abort the transfer, which then falls to the send stage; a
    // null flag never cancels.
    return cancel != nullptr && cancel->load(std::memory_order_acquire) ? 1 : 0;
}

bool appendHeader(HeaderList &list, const std::string &line)
{
    // On success the returned head also owns the old nodes, so the old pointer is released rather
    // than freed. On failure the list stays as it was.
    curl_slist *grown = curl::api()->slistAppend(list.get(), line.c_str());
    if (grown == nullptr)
        return false;
    (void)list.release();
    list.reset(grown);
    return true;
}

bool safeHeaderPart(std::string_view text)
{
    return text.find_first_of("\r\n") == std::string_view::npos;
}

constexpr std::string_view kMakeError = "创建请求错误: ";
constexpr std::string_view kSendError = "发送请求错误: ";
constexpr std::string_view kReadError = "读取响应错误: ";

// The stage is recovered from the message prefix; any prefix other than the make and read ones
// counts as a send failure.
NetStage stageOf(std::string_view stage)
{
    if (stage == kMakeError)
        return NetStage::Make;
    if (stage == kReadError)
        return NetStage::Read;
    return NetStage::Send;
}

NetReply fail(std::string_view stage, std::string error)
{
    trace::line(std::string(stage) + error);
    return NetReply { {}, std::move(error), stageOf(stage) };
}

} // namespace

NetOptions NetOptions::from(const BackendSettings &settings, const std::atomic<bool> *cancel)
{
    NetOptions options;
    options.connectTimeout = settings.connectTimeout;
    options.totalTimeout = settings.totalTimeout;
    options.caBundle = settings.caBundle;
    options.cancel = cancel;
    return options;
}

NetReply netPostWithHeader(
    std::string_view url, std::string_view body, const HeaderMap *headers, const NetOptions &options)
{
    const curl::Api *cu = curl::api();
    if (cu == nullptr)
        return fail(kMakeError, curl::loadError());
    EasyHandle curl(cu->easyInit());
    if (!curl)
        return fail(kMakeError, "cannot create a transfer");

    // The list replaces what the transfer library would add of its own: its
    // form content type, "Expect: 100-continue" and "Accept: */*".
    HeaderList list;
    bool built = appendHeader(list, "Expect:") && appendHeader(list, "Accept:");
    if (headers == nullptr) {
        built = built && appendHeader(list, "Content-Type: application/json");
    } else {
        bool typeGiven = false;
        for (const auto &[name, value] : *headers) {
            // Empty names, names containing a colon, and CR or LF in a name or value are refused
            // before anything is sent.
            if (name.empty() || !safeHeaderPart(name) || !safeHeaderPart(value)
                || name.find(':') != std::string::npos)
                return fail(kMakeError, "invalid header");
            typeGiven = typeGiven || cu->strequal(name.c_str(), "Content-Type");
            // An empty value is written as "name;", which is libcurl's form for sending a header
            // with no value.
            built = built && appendHeader(list, value.empty() ? name + ";" : name + ": " + value);
        }
        if (!typeGiven)
            built = built && appendHeader(list, "Content-Type:");
    }
    if (!built)
        return fail(kMakeError, "out of memory");

    // The URL is copied so that it ends in a NUL. The body goes with an explicit size, so it needs
    // no NUL.
    const std::string target(url);
    Sink sink;
    sink.limit = options.maxReplyBytes;
    CURL *h = curl.get();
    cu->easySetopt(h, CURLOPT_URL, target.c_str());
    cu->easySetopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    cu->easySetopt(h, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    // NOSIGNAL keeps libcurl's time-outs from relying on signals, which matters on worker threads.
    cu->easySetopt(h, CURLOPT_NOSIGNAL, 1L);
    cu->easySetopt(h, CURLOPT_POST, 1L);
    cu->easySetopt(h, CURLOPT_POSTFIELDS, body.data());
    cu->easySetopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    cu->easySetopt(h, CURLOPT_HTTPHEADER, list.get());
    cu->easySetopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
    cu->easySetopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeout.count()));
    // The cap is enforced twice. MAXFILESIZE refuses a reply whose announced size is too large,
    // and the sink refuses one that grows past the cap.
    cu->easySetopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxReplyBytes));
    cu->easySetopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    cu->easySetopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caBundle.empty())
        cu->easySetopt(h, CURLOPT_CAINFO, options.caBundle.c_str());
    cu->easySetopt(h, CURLOPT_WRITEFUNCTION, writeBody);
    cu->easySetopt(h, CURLOPT_WRITEDATA, &sink);
    cu->easySetopt(h, CURLOPT_XFERINFOFUNCTION, progress);
    cu->easySetopt(h, CURLOPT_XFERINFODATA, options.cancel);
    cu->easySetopt(h, CURLOPT_NOPROGRESS, 0L);

    const CURLcode rc = cu->easyPerform(h);
    if (rc != CURLE_OK) {
        // The library's own message: it names neither the URL's query nor the body.
        const std::string error = cu->easyStrerror(rc);
        switch (rc) {
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_OUT_OF_MEMORY:
            return fail(kMakeError, error);
        case CURLE_WRITE_ERROR:
        case CURLE_FILESIZE_EXCEEDED:
            // Both kinds of size refusal give one size message; any other write error keeps
            // libcurl's text.
            if (sink.overflow || rc == CURLE_FILESIZE_EXCEEDED)
                return fail(
                    kReadError, "reply larger than " + std::to_string(options.maxReplyBytes) + " bytes");
            return fail(kReadError, error);
        case CURLE_RECV_ERROR:
        case CURLE_PARTIAL_FILE:
        case CURLE_BAD_CONTENT_ENCODING:
            return fail(kReadError, error);
        default:
            return fail(kSendError, error);
        }
    }

    long status = 0;
    cu->easyGetinfo(h, CURLINFO_RESPONSE_CODE, &status);
    // A completed transfer with a non-200 status still fails unless anyStatus is set, and the
    // status is returned with it.
    if (status != 200 && !options.anyStatus)
        return NetReply { {}, "StatusCode: " + std::to_string(status), NetStage::Status, status };
    return NetReply { std::move(sink.body), {}, NetStage::None, status };
}

std::string getCurrTimestampStr()
{
    return getCurrTimestampStr(std::chrono::system_clock::now());
}

std::string getCurrTimestampStr(std::chrono::system_clock::time_point now)
{
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
    // Returns milliseconds since the epoch as decimal text; for example, 5'250'000'000 ns gives
    // "5250".
    return std::to_string(ns / 1'000'000);
}

bool systemResolve(const std::string &host)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const int rc = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (found != nullptr)
        freeaddrinfo(found);
    return rc == 0;
}

bool CheckNetwork(
    const std::string &host, std::chrono::milliseconds bound, const HostResolver &resolve, StopSignal *stop)
{
    // An empty host, or a stop already raised, fails at once without starting a thread.
    if (host.empty() || (stop != nullptr && stop->raised()))
        return false;
    struct Lookup {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        bool ok = false;
        bool stopped = false;
    };
    // The lookup state is shared with the thread, so a lookup that outlives the wait still writes
    // to live state.
    auto lookup = std::make_shared<Lookup>();
    // The system resolver has no time-out of its own: it runs on a thread that
    // owns everything it touches, and the caller waits for it boundedly.
    std::thread([lookup, host, resolve] {
        const bool ok = resolve(host);
        std::lock_guard lock(lookup->mutex);
        lookup->ok = ok;
        lookup->finished = true;
        lookup->done.notify_all();
    }).detach();
    // A stopping library does not wait for the lookup: its worker must end
    // within the stop's bound.  (Declared before the lock, so that it ends
    // after it: the signal's lock is never taken while holding the lookup's.)
    StopSignal::Watch watch;
    if (stop != nullptr)
        watch = stop->watch([lookup] {
            std::lock_guard lock(lookup->mutex);
            lookup->stopped = true;
            lookup->done.notify_all();
        });
    std::unique_lock lock(lookup->mutex);
    lookup->done.wait_for(lock, bound, [&] { return lookup->finished || lookup->stopped; });
    // A lookup still running when bound elapses returns false. Its thread later sets finished on
    // the shared state, which nobody reads.
    return lookup->finished && lookup->ok && !lookup->stopped;
}

} // namespace pellaro
