/*
 * Serves a scripted dictation WebSocket over TLS on loopback. An accept thread gives each
 * connection its own thread, which reads the HTTP upgrade, checks the signed query, records a
 * Session, and then either refuses with an HTTP status or upgrades and plays the Script while it
 * logs frames, audio and pings. The Script, secrets, sessions and socket list share one mutex, and
 * each change notifies one condition variable that waitFor and stalled threads wait on. The
 * destructor sets the stop flag and shuts sockets down so blocked threads return, then joins them.
 */
#include "fake_iat_server.h"

#include "fake_codec.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>

namespace pellaro::fakes {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

// Well within the client's idle time-out.
constexpr std::chrono::seconds kDeafPongEvery { 1 };

// The error code the stand-in answers unexpected audio with.
constexpr int kAudioError = 10165;

// Why `audio` is not the expected audio, or nothing.
std::string audioProblem(std::string_view audio, std::size_t expectedBytes)
{
    // Size is checked before level, so a short stream is reported by its size even if it is also
    // silent: with 6400 bytes expected and 3200 sent the problem reads "audio of 3200 bytes,
    // expected 6400".
    if (audio.size() != expectedBytes)
        return "audio of " + std::to_string(audio.size()) + " bytes, expected "
            + std::to_string(expectedBytes);
    if (const int level = FakeIatServer::level(audio); level < FakeIatServer::kSilentBelowDb)
        return "silent audio (" + std::to_string(level) + " dB)";
    return {};
}

std::string formDecode(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Form decoding: "+" becomes a space and "%" with two hex digits becomes that byte, so
        // "a%2Bb+c" gives "a+b c".
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

struct FakeIatServer::Impl {
    net::io_context ioc;
    ssl::context tls { ssl::context::tls_server };
    tcp::acceptor acceptor { ioc };
    std::map<std::string, std::string> secrets; // by API key

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    Script script;
    std::vector<Session> sessions;
    std::size_t connections = 0;
    std::vector<int> fds;
    std::vector<std::thread> threads;
    bool stopping = false;
    std::thread acceptThread;

    // Runs until accept fails, which the destructor forces with shutdown(). The flag is read under
    // the mutex after each accept, so no serve thread starts once the destructor has set it.
    void acceptLoop()
    {
        for (;;) {
            tcp::socket socket(ioc);
            beast::error_code ec;
            acceptor.accept(socket, ec);
            std::lock_guard lock(mutex);
            if (stopping || ec)
                return;
            ++connections;
            socket.set_option(tcp::no_delay(true), ec);
            // The recorded descriptor lets the destructor shut this socket down and wake a thread
            // blocked on it.
            fds.push_back(socket.native_handle());
            threads.emplace_back([this, s = std::move(socket)]() mutable { serve(std::move(s)); });
            changed.notify_all();
        }
    }

    // Parks a stalled connection thread until the destructor sets stopping; the socket stays open,
    // so the client sees a peer that never answers.
    void waitForStop()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return stopping; });
    }

    // Sessions are addressed by index because each serve thread appends its own once and the
    // vector only grows; the notify makes waitFor callers re-run their predicate.
    template <typename F> void update(std::size_t index, F &&fn)
    {
        std::lock_guard lock(mutex);
        fn(sessions[index]);
        changed.notify_all();
    }

    // Called with the mutex held, since it reads the secrets. Only the first problem is kept: the
    // wrong path, then query keys other than exactly authorization, date, host in that order (a
    // repeated key fails here too), then an unknown API key, then a wrong authorization text.
    void checkSignature(Session &s)
    {
        const auto q = s.target.find('?');
        const std::string path = s.target.substr(0, q);
        std::map<std::string, std::string> items;
        if (q != std::string::npos) {
            std::string_view query(s.target);
            query.remove_prefix(q + 1);
            while (!query.empty()) {
                const auto amp = query.find('&');
                const std::string_view item = query.substr(0, amp);
                const auto eq = item.find('=');
                const std::string key = formDecode(item.substr(0, eq));
                s.queryKeys.push_back(key);
                items[key] = eq == std::string_view::npos ? std::string() : formDecode(item.substr(eq + 1));
                query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
            }
        }
        s.host = items["host"];
        s.date = items["date"];
        base64Decode(items["authorization"], s.authorization);
        // The API key named in the authorization picks the secret to check with.
        const auto nameAt = s.authorization.find("username=\"");
        const std::string apiKey = nameAt == std::string::npos
            ? std::string()
            : s.authorization.substr(nameAt + 10, s.authorization.find('"', nameAt + 10) - (nameAt + 10));
        const auto known = secrets.find(apiKey);
        const std::string secret = known == secrets.end() ? std::string() : known->second;
        // The signed text is "host: <host>", "date: <date>" and "GET <path> HTTP/1.1" joined by
        // newlines, keyed with the secret of the API key named in the authorization.
        const std::string expected = "hmac username=\"" + apiKey
            + "\", algorithm=\"hmac-sha256\", headers=\"host date request-line\", signature=\""
            + hmacSha256Base64(
                "host: " + s.host + "\ndate: " + s.date + "\nGET " + path + " HTTP/1.1", secret)
            + "\"";
        if (path != "/v2/iat")
            s.signatureProblem = "path " + path;
        else if (s.queryKeys != std::vector<std::string> { "authorization", "date", "host" })
            s.signatureProblem = "query keys";
        else if (known == secrets.end())
            s.signatureProblem = "unknown API key " + apiKey;
        else if (s.authorization != expected)
            s.signatureProblem = "authorization " + s.authorization;
        s.signatureOk = s.signatureProblem.empty();
    }

    // Takes the socket off the stop list before it closes, so that the stop
    // never shuts down a descriptor number that was reused meanwhile.
    struct Forget {
        Impl &impl;
        int fd;
        ~Forget()
        {
            std::lock_guard lock(impl.mutex);
            impl.fds.erase(std::remove(impl.fds.begin(), impl.fds.end(), fd), impl.fds.end());
        }
    };

    void serve(tcp::socket socket)
    {
        const int fd = socket.native_handle();
        beast::ssl_stream<tcp::socket> stream(std::move(socket), tls);
        // Declared after the stream, so it is destroyed first and the descriptor leaves the list
        // before the stream closes the socket.
        const Forget forget { *this, fd };
        Script sc;
        {
            std::lock_guard lock(mutex);
            // The script is copied once per connection, so setScript affects only connections
            // accepted afterwards.
            sc = script;
        }
        if (sc.stall == Script::Stall::BeforeTls) {
            waitForStop();
            return;
        }
        beast::error_code ec;
        stream.handshake(ssl::stream_base::server, ec);
        if (ec)
            return;

        beast::flat_buffer buffer;
        http::request<http::string_body> request;
        http::read(stream, buffer, request, ec);
        if (ec)
            return;

        std::size_t index = 0;
        Session session;
        session.target = std::string(request.target());
        for (const auto &field : request) {
            std::string name(field.name_string());
            std::transform(
                name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
            session.headers[name] = std::string(field.value());
        }
        {
            // The session is stored before any reply, so tests also see refused and stalled
            // upgrades.
            std::lock_guard lock(mutex);
            checkSignature(session);
            sessions.push_back(session);
            index = sessions.size() - 1;
            changed.notify_all();
        }

        // A bad signature and a scripted refuseStatus get the same JSON body; refuseStatus
        // replaces 401 when both apply, and the session ends without an upgrade.
        if (!session.signatureOk || sc.refuseStatus != 0) {
            const auto status = sc.refuseStatus != 0 ? static_cast<http::status>(sc.refuseStatus)
                                                     : http::status::unauthorized;
            http::response<http::string_body> response { status, request.version() };
            response.set(http::field::content_type, "application/json");
            response.body() = R"({"message":"HMAC signature does not match"})";
            response.prepare_payload();
            http::write(stream, response, ec);
            stream.shutdown(ec);
            update(index, [](Session &s) { s.ended = true; });
            return;
        }

        websocket::stream<beast::ssl_stream<tcp::socket> &> ws(stream);
        ws.accept(request, ec);
        if (ec)
            return;
        ws.text(true);
        if (sc.stall == Script::Stall::AfterUpgrade) {
            waitForStop();
            return;
        }
        if (sc.stall == Script::Stall::Deaf) {
            // Exactly deafAfter frames are read and recorded; nothing reads after that, so the
            // client's later frames pile up in the socket buffers.
            for (std::size_t read = 0; read < sc.deafAfter; ++read) {
                beast::flat_buffer frameBuffer;
                ws.read(frameBuffer, ec);
                if (ec)
                    return;
                update(index,
                    [&](Session &s) { s.frames.push_back(beast::buffers_to_string(frameBuffer.data())); });
            }
            std::unique_lock lock(mutex);
            // Each one-second timeout makes wait_for return false and sends a pong; the lock is
            // dropped around the write so other threads can update meanwhile, and a failed pong
            // ends the loop.
            while (!changed.wait_for(lock, kDeafPongEvery, [&] { return stopping; })) {
                lock.unlock();
                ws.pong({}, ec);
                lock.lock();
                if (ec)
                    break;
            }
            return;
        }
        // The reads below answer pings by themselves.
        ws.control_callback([&](websocket::frame_type kind, beast::string_view) {
            if (kind == websocket::frame_type::ping)
                update(index, [](Session &s) { ++s.pings; });
        });
        // Under Mute every scripted message is dropped, while frames are still read and recorded
        // and pings still answered.
        auto sendAll = [&](const std::vector<std::string> &messages) {
            if (sc.stall == Script::Stall::Mute)
                return;
            for (const auto &m : messages)
                ws.write(net::buffer(m), ec);
        };
        sendAll(sc.onConnect);
        for (std::size_t frameIndex = 0;; ++frameIndex) {
            beast::flat_buffer frameBuffer;
            ws.read(frameBuffer, ec);
            if (ec)
                break;
            std::string frame = beast::buffers_to_string(frameBuffer.data());
            // A frame that is not JSON, or lacks an integer data.status, keeps status -1 and
            // counts as not closing; audio that fails to decode adds nothing.
            int status = -1;
            std::string audio;
            const auto doc = nlohmann::json::parse(frame, nullptr, false);
            if (doc.is_object() && doc.contains("data") && doc["data"].is_object()) {
                const auto &data = doc["data"];
                if (data.contains("status") && data["status"].is_number_integer())
                    status = data["status"].get<int>();
                if (data.contains("audio") && data["audio"].is_string())
                    base64Decode(data["audio"].get<std::string>(), audio);
            }
            std::string problem;
            update(index, [&](Session &s) {
                s.frames.push_back(std::move(frame));
                if (!audio.empty())
                    ++s.audioFrames;
                s.audio += audio;
                // The audio is checked only on a closing frame (status 2) and only when
                // expectAudioBytes is set; problem is filled inside the lock and read after it.
                if (status == 2 && sc.expectAudioBytes != 0)
                    s.audioProblem = problem = audioProblem(s.audio, sc.expectAudioBytes);
            });
            if (!problem.empty()) {
                // As the service answers a stream it cannot recognise.
                ws.write(net::buffer(FakeIatServer::error(kAudioError, problem)), ec);
                break;
            }
            // The afterFrame messages for this index go out first, then onClosingFrame or
            // everyFrame. A closing frame does not end the loop; reading goes on until the client
            // closes or the socket breaks.
            if (auto it = sc.afterFrame.find(frameIndex); it != sc.afterFrame.end())
                sendAll(it->second);
            if (status == 2)
                sendAll(sc.onClosingFrame);
            else
                sendAll(sc.everyFrame);
        }
        update(index, [](Session &s) { s.ended = true; });
    }
};

// Binding port 0 lets the system pick a free port, read back into port_. The accept thread holds a
// reference into Impl, which the unique_ptr keeps in place until the destructor has joined that
// thread.
FakeIatServer::FakeIatServer(std::string certPem, std::string keyPem, std::string apiKey, std::string secret)
    : impl_(std::make_unique<Impl>())
{
    Impl &d = *impl_;
    d.secrets[std::move(apiKey)] = std::move(secret);
    d.tls.use_certificate_chain(net::buffer(certPem));
    d.tls.use_private_key(net::buffer(keyPem), ssl::context::pem);
    const tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), 0);
    d.acceptor.open(endpoint.protocol());
    d.acceptor.set_option(net::socket_base::reuse_address(true));
    d.acceptor.bind(endpoint);
    d.acceptor.listen();
    port_ = d.acceptor.local_endpoint().port();
    d.acceptThread = std::thread([&d] { d.acceptLoop(); });
}

// The accept thread is joined before the thread list is taken, so no serve thread can be added
// later; serve threads are joined outside the lock because Forget and update inside them need the
// mutex.
FakeIatServer::~FakeIatServer()
{
    Impl &d = *impl_;
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(d.mutex);
        d.stopping = true;
        d.changed.notify_all();
        // shutdown() wakes threads blocked on these sockets; the sockets
        // themselves are closed by their owners.
        ::shutdown(d.acceptor.native_handle(), SHUT_RDWR);
        for (int fd : d.fds)
            ::shutdown(fd, SHUT_RDWR);
    }
    d.acceptThread.join();
    {
        std::lock_guard lock(d.mutex);
        threads = std::move(d.threads);
    }
    for (auto &t : threads)
        t.join();
}

void FakeIatServer::addCredential(std::string apiKey, std::string secret)
{
    std::lock_guard lock(impl_->mutex);
    impl_->secrets[std::move(apiKey)] = std::move(secret);
}

void FakeIatServer::setScript(Script script)
{
    std::lock_guard lock(impl_->mutex);
    impl_->script = std::move(script);
}

std::vector<FakeIatServer::Session> FakeIatServer::sessions() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->sessions;
}

// The predicate runs under the mutex at once and after each notify, so it sees a consistent
// sessions vector; false means timeout passed with it still false.
bool FakeIatServer::waitFor(
    const std::function<bool(const std::vector<Session> &)> &ready, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(impl_->mutex);
    return impl_->changed.wait_for(lock, timeout, [&] { return ready(impl_->sessions); });
}

std::size_t FakeIatServer::connectionCount() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->connections;
}

// ls is true only for status 2, rg appears only when given, and each word becomes one ws entry
// with a single candidate.
std::string FakeIatServer::result(int64_t sn, const std::vector<std::string> &words, int status,
    const std::string &pgs, std::vector<int64_t> rg)
{
    nlohmann::json ws = nlohmann::json::array();
    for (const auto &w : words)
        ws.push_back({ { "bg", 0 }, { "cw", { { { "sc", 0 }, { "w", w } } } } });
    nlohmann::json result
        = { { "sn", sn }, { "ls", status == 2 }, { "bg", 0 }, { "ed", 0 }, { "pgs", pgs }, { "ws", ws } };
    if (!rg.empty())
        result["rg"] = rg;
    nlohmann::json message = { { "code", 0 }, { "message", "success" }, { "sid", "iat000001" },
        { "data", { { "status", status }, { "result", result } } } };
    return message.dump();
}

// The RMS of the samples in dB, 20·log10(rms) rounded: a steady amplitude of 100 gives 40, exactly
// kSilentBelowDb, and 32767 gives 90. A trailing odd byte is ignored; fewer than two bytes or an
// RMS under 1 give -96.
int FakeIatServer::level(std::string_view pcm)
{
    const std::size_t samples = pcm.size() / 2;
    if (samples == 0)
        return -96;
    double sum = 0;
    for (std::size_t i = 0; i < samples; ++i) {
        const auto low = static_cast<uint8_t>(pcm[2 * i]);
        const auto high = static_cast<uint8_t>(pcm[2 * i + 1]);
        const auto sample = static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
        sum += static_cast<double>(sample) * sample;
    }
    const double rms = std::sqrt(sum / static_cast<double>(samples));
    return rms < 1.0 ? -96 : static_cast<int>(std::lround(20.0 * std::log10(rms)));
}

std::string FakeIatServer::error(int code, const std::string &message)
{
    return nlohmann::json { { "code", code }, { "message", message }, { "sid", "iat000002" } }.dump();
}

} // namespace pellaro::fakes
