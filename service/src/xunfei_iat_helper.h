#pragma once

#include "ai_use_count.h"
#include "app_config.h"
#include "bounded_queue.h"
#include "delivery.h"
#include "identity_store.h"
#include "iat_decoder.h"
#include "wss_connection.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>

namespace pellaro {

// One streaming dictation connection: made for one hold of the AI key, fed
// 1280-byte PCM chunks by the audio path, delivering partial texts while the
// key is held and the final text by voice mode when the service ends it.
class XunfeiHelper {
public:
    // Sending state, written by several threads.
    enum State : int { NotConnected = -1, Connected = 0, Streaming = 1, Closing = 2 };

    // The translation client: runs to completion on the calling worker and
    // reports exactly once through `cb` with `event`.
    using Translator = std::function<void(std::string text, int32_t event, EventFn cb, std::string from,
                                          std::string to, int64_t duration)>;
    // Posts one capture-state code to the audio path.
    using StatePoster = std::function<void(int32_t code)>;

    struct Context {
        Context(AppConfig &c, IdentityStore &i) : config(c), identity(i) {}
        AppConfig &config;
        IdentityStore &identity;
        EventFn cb;                            // events to the application
        BoundedQueue<ChanMsg> *usage = nullptr; // the usage counter's queue
        std::function<bool(std::function<void()>)> spawn; // starts a worker (translation hand-off)
        Translator translate;                  // empty until a translation client exists
        std::function<std::chrono::system_clock::time_point()> wallClock = std::chrono::system_clock::now;
        std::function<std::chrono::steady_clock::time_point()> monoClock = std::chrono::steady_clock::now;
        std::chrono::milliseconds handshakeTimeout{5000};
        std::chrono::milliseconds idleTimeout{10000};
    };

    static constexpr const char *kPath = "/v2/iat";

    explicit XunfeiHelper(Context context);
    ~XunfeiHelper();
    XunfeiHelper(const XunfeiHelper &) = delete;
    XunfeiHelper &operator=(const XunfeiHelper &) = delete;

    // Prepares the signed URL from the configuration and the credentials and
    // runs the connection on the calling worker; returns when it has ended.
    void Conn(const StatePoster &post);
    // Sends the frame that the sending state calls for (sending worker).  The
    // write's error text, or nothing.
    std::optional<std::string> SendPcmData(std::span<const uint8_t> chunk);
    // Closes the connection from any thread.  A closed connection delivers
    // nothing more to the application.
    void Close();
    // The key was released: the next chunk ends the stream.
    void markClosing();

    int state() const { return state_.load(std::memory_order_acquire); }
    bool isConn() const { return isConn_.load(std::memory_order_acquire); }
    std::string wsUrl() const;

    // The frames, exposed for tests: each is one JSON object and a line feed.
    static std::string firstFrame(std::string_view appId, const Language &lang, int ptt,
                                  std::span<const uint8_t> audio);
    static std::string continueFrame(std::span<const uint8_t> audio);
    static std::string closingFrame();

private:
    void Connect(const StatePoster &post, const WssConnection::Settings &settings);
    bool onMessage(std::string_view message, const StatePoster &post);
    void deliver(std::string finalText, int64_t duration);
    void queueUsage(int kind, int64_t duration);

    Context ctx_;
    WssConnection wsconn_;
    std::atomic<int> state_{NotConnected};
    std::atomic<bool> isConn_{false};
    std::atomic<bool> closed_{false};
    std::atomic<bool> firstSent_{false};
    std::atomic<bool> closingSent_{false};

    // Owned by the connection worker.
    std::string appId_;
    Language currLang_;
    int ptt_ = 0;
    Decoder decoder_{10};
    std::chrono::steady_clock::time_point start_{};
    bool final_ = false;
    std::string finalText_;
    int64_t duration_ = 0;

    mutable std::mutex urlMutex_;
    std::string wsUrl_;
};

} // namespace pellaro
