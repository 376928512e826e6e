#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace pellaro::fakes {

// A local stand-in for the streaming dictation service: WebSocket over TLS on
// 127.0.0.1, a free port.  It checks each upgrade URL's signature with the
// shared secret, records every frame and answers from a script.
class FakeIatServer {
public:
    struct Script {
        // Non-zero: every upgrade is answered with this HTTP status.
        int refuseStatus = 0;
        enum class Stall {
            None,
            BeforeTls, // accept TCP, then never answer
            AfterUpgrade, // accept the WebSocket, then never read or write
            Mute, // accept the WebSocket, read every frame and answer pings, never send a message
            // Accept the WebSocket, read `deafAfter` frames, then never read
            // again; an unasked pong every second keeps the client from taking
            // the peer for dead, so its sends stay stuck once the sockets'
            // buffers are full.
            Deaf,
        } stall
            = Stall::None;
        std::size_t deafAfter = 0;
        std::vector<std::string> onConnect; // sent right after the upgrade
        std::map<std::size_t, std::vector<std::string>> afterFrame; // after frame n (0-based) arrives
        std::vector<std::string> onClosingFrame; // when a frame with "status" 2 arrives
        std::vector<std::string> everyFrame; // after every frame that is not closing
        // Non-zero: the audio the stream must have carried when its closing
        // frame comes, in bytes of 16-bit PCM, and it must not be silent.
        // Other audio is answered with an error message instead of
        // onClosingFrame, and the connection ends.
        std::size_t expectAudioBytes = 0;
    };

    struct Session {
        std::string target; // request target of the upgrade
        std::map<std::string, std::string> headers; // upgrade request headers, lower-case names
        bool signatureOk = false;
        std::string signatureProblem; // why the signature was refused
        std::string host; // the "host" query item
        std::string date; // the "date" query item
        std::string authorization; // the decoded "authorization" query item
        std::vector<std::string> queryKeys; // in the order they came
        std::vector<std::string> frames; // text frames, in order
        std::string audio; // the decoded audio of every frame, in order
        std::size_t audioFrames = 0; // frames whose audio was not empty
        std::string audioProblem; // why the audio was refused (expectAudioBytes)
        std::size_t pings = 0; // pings that came (each is answered)
        bool ended = false; // the client closed, or the socket broke
    };

    // The certificate and key the server presents (PEM).
    FakeIatServer(std::string certPem, std::string keyPem, std::string apiKey, std::string secret);
    ~FakeIatServer();
    FakeIatServer(const FakeIatServer &) = delete;
    FakeIatServer &operator=(const FakeIatServer &) = delete;

    uint16_t port() const { return port_; }
    void setScript(Script script);
    // Another API key the server knows, with its secret.
    void addCredential(std::string apiKey, std::string secret);

    std::vector<Session> sessions() const;
    // Waits until `ready` holds for the sessions, or `timeout` passes.
    bool waitFor(const std::function<bool(const std::vector<Session> &)> &ready,
        std::chrono::milliseconds timeout) const;
    std::size_t connectionCount() const;

    // One result message of the service with dynamic correction.
    static std::string result(int64_t sn, const std::vector<std::string> &words, int status = 1,
        const std::string &pgs = "apd", std::vector<int64_t> rg = {});
    static std::string error(int code, const std::string &message);
    // The level of 16-bit little-endian PCM in dB (full scale about 90),
    // -96 for silence.
    static int level(std::string_view pcm);
    // Below this level the audio counts as silent.
    static constexpr int kSilentBelowDb = 40;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    uint16_t port_ = 0;
};

} // namespace pellaro::fakes
