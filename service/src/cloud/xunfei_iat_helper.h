#pragma once

#include "backend/ai_use_count.h"
#include "backend/identity_store.h"
#include "cloud/iat_decoder.h"
#include "cloud/wss_connection.h"
#include "core/app_config.h"
#include "core/bounded_queue.h"
#include "core/delivery.h"
#include "device/dictation_link.h"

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
class XunfeiHelper final : public DictationLink {
public:
    // Sending state, written by several threads.
    enum State : int { NotConnected = -1, Connected = 0, Streaming = 1, Closing = 2 };

    // What the translation client made of a dictated text: the translation,
    // or (not ok) the failure's text, which is traced and never typed.
    struct Translation {
        bool ok = false;
        std::string text;
        // The failure was already told through the translator's `cb` (the
        // coin gate); otherwise a failure is reported as a network error.
        bool explained = false;
    };
    // The translation client: runs to completion on the calling worker,
    // queues its own usage record on success and reports side events (the
    // coin gate) through `cb`.
    using Translator = std::function<Translation(const std::string &text, const std::string &from,
        const std::string &to, int64_t duration, const EventFn &cb)>;
    using StatePoster = PostCode;

    struct Context {
        Context(AppConfig &c, IdentityStore &i)
            : config(c)
            , identity(i)
        {
        }
        AppConfig &config;
        IdentityStore &identity;
        EventFn cb; // events to the application
        BoundedQueue<ChanMsg> *usage = nullptr; // the usage counter's queue
        std::function<bool(std::function<void()>)> spawn; // starts a worker (translation hand-off)
        Translator translate; // empty until a translation client exists
        std::function<std::chrono::system_clock::time_point()> wallClock = std::chrono::system_clock::now;
        std::function<std::chrono::steady_clock::time_point()> monoClock = std::chrono::steady_clock::now;
        std::chrono::milliseconds handshakeTimeout { 5000 };
        std::chrono::milliseconds idleTimeout { 10000 };
    };

    static constexpr const char *kPath = "/v2/iat";
    // How long the service has for the final result after the closing frame,
    // unless the configuration says otherwise.
    static constexpr std::chrono::milliseconds kFinalTimeout { 10000 };

    explicit XunfeiHelper(Context context);
    ~XunfeiHelper() override;
    XunfeiHelper(const XunfeiHelper &) = delete;
    XunfeiHelper &operator=(const XunfeiHelper &) = delete;

    // Prepares the signed URL from the configuration and the credentials and
    // runs the connection on the calling worker; returns when it has ended.
    void Conn(const StatePoster &post);
    // Sends the frame that the sending state calls for (sending worker).  The
    // write's error text, or nothing.
    std::optional<std::string> SendPcmData(std::span<const uint8_t> chunk);
    // Closes the connection from any thread.  A closed connection (the next
    // capture replaced it) delivers nothing more to the application: no final
    // text, no usage record.
    void Close();

    // The audio path's view of the connection.
    void conn(PostCode post) override { Conn(post); }
    std::optional<std::string> sendPcmData(std::span<const uint8_t> chunk) override
    {
        return SendPcmData(chunk);
    }
    // The key was released: the next chunk ends the stream.
    void setClosing() override;
    bool isConn() const override { return isConn_.load(std::memory_order_acquire); }
    void close() override { Close(); }
    // As Close, at any stage, and no capture-state code is posted any more.
    void cancel() override;

    int state() const { return state_.load(std::memory_order_acquire); }
    std::string wsUrl() const;

    // The frames, exposed for tests: each is one JSON object and a line feed.
    static std::string firstFrame(
        std::string_view appId, const Language &lang, int ptt, std::span<const uint8_t> audio);
    static std::string continueFrame(std::span<const uint8_t> audio);
    static std::string closingFrame();

private:
    void Connect(const StatePoster &post, const WssConnection::Settings &settings);
    bool onMessage(std::string_view message, const StatePoster &post);
    void deliver(std::string finalText, int64_t duration);
    void queueUsage(int kind, int64_t duration);

    Context ctx_;
    WssConnection wsconn_;
    std::atomic<int> state_ { NotConnected };
    std::atomic<bool> isConn_ { false };
    std::atomic<bool> closed_ { false };
    std::atomic<bool> cancelled_ { false };
    std::atomic<bool> firstSent_ { false };
    std::atomic<bool> closingSent_ { false };

    // Owned by the connection worker.
    std::string appId_;
    Language currLang_;
    int ptt_ = 0;
    std::chrono::milliseconds finalTimeout_ { kFinalTimeout };
    Decoder decoder_ { 10 };
    std::chrono::steady_clock::time_point start_ {};
    std::string finalText_;
    int64_t duration_ = 0;

    mutable std::mutex urlMutex_;
    std::string wsUrl_;
};

} // namespace pellaro
