#include "cloud/wss_connection.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <openssl/ssl.h>

#include <deque>
#include <future>
#include <mutex>

namespace pellaro {
namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;
using Stream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

// How many rounds of completions an ending connection runs, at most, so
// that every operation still under way hands back its error.
constexpr int kFinishRounds = 100;

struct PendingWrite {
    std::string text;
    std::promise<std::optional<std::string>> done;
};

} // namespace

struct WssConnection::Impl {
    net::io_context ioc { 1 };

    // Touched only on the thread inside run().
    std::optional<tcp::resolver> resolver;
    std::optional<Stream> stream;
    std::deque<PendingWrite> writes;
    bool writing = false;
    std::optional<net::steady_timer> endTimer; // endWithin()
    bool endTimedOut = false;
    // The handshake's deadline.  Here rather than in handshake(): a deadline
    // that passed just as the handshake completed still has its handler
    // queued, which runs later and must find what it touches.
    std::optional<net::steady_timer> deadline;
    bool handshakeTimedOut = false;

    // Shared with send() and close().
    std::mutex mutex;
    bool started = false;
    bool connected = false;
    bool ended = false;
    bool closeRequested = false;
    bool endArmed = false;

    // Runs the io_context until `done` is set by the operation just started.
    // Posted writes and closes run in between, on this thread.
    // An io_context that ran out of work cannot finish the operation: that
    // counts as an aborted one.
    void await(const bool &done, beast::error_code &ec)
    {
        while (!done && ioc.run_one() > 0) { }
        if (!done)
            ec = net::error::operation_aborted;
    }

    // Starts one asynchronous step, handing it a completion that takes the
    // step's error, and runs until the step completes.
    template <typename Start> beast::error_code awaitStep(Start &&start)
    {
        bool done = false;
        beast::error_code ec;
        start([&ec, &done](beast::error_code stepEc) {
            ec = stepEc;
            done = true;
        });
        await(done, ec);
        return ec;
    }

    void abortSocket()
    {
        if (resolver)
            resolver->cancel();
        if (stream) {
            beast::error_code ignored;
            beast::get_lowest_layer(*stream).socket().close(ignored);
        }
    }

    void writeNext()
    {
        if (writes.empty()) {
            writing = false;
            return;
        }
        writing = true;
        stream->async_write(net::buffer(writes.front().text), [this](beast::error_code ec, std::size_t) {
            PendingWrite finished = std::move(writes.front());
            writes.pop_front();
            finished.done.set_value(ec ? std::optional<std::string>(ec.message()) : std::nullopt);
            writeNext();
        });
    }

    // The phases of run(), in order, on its thread.  Each one that fails
    // leaves its reason in the outcome.

    // The peer is always verified, against the given CA bundle or the
    // system's trust store.
    static bool loadTrust(ssl::context &tls, const Settings &settings, Outcome &outcome)
    {
        beast::error_code ec;
        tls.set_verify_mode(ssl::verify_peer);
        if (settings.caBundle.empty())
            tls.set_default_verify_paths(ec);
        else
            tls.load_verify_file(settings.caBundle, ec);
        if (ec) {
            outcome.error = "trust store: " + ec.message();
            return false;
        }
        return true;
    }

    // Once only, and not after close(): makes the resolver and the stream.
    bool claim(ssl::context &tls, Outcome &outcome)
    {
        std::lock_guard lock(mutex);
        if (started || closeRequested) {
            outcome.error = "use of closed network connection";
            return false;
        }
        started = true;
        resolver.emplace(ioc);
        stream.emplace(ioc, tls);
        return true;
    }

    // Resolve, TCP, TLS and the upgrade, under one deadline for them all.
    void handshake(const Settings &settings, Outcome &outcome)
    {
        deadline.emplace(ioc);
        deadline->expires_after(settings.handshakeTimeout);
        deadline->async_wait([this](beast::error_code timerEc) {
            if (!timerEc) {
                handshakeTimedOut = true;
                abortSocket();
            }
        });
        connectSteps(settings, outcome);
        deadline->cancel();
    }

    // A failed step of the handshake: its error, or the deadline's.
    bool failed(const beast::error_code &ec, Outcome &outcome) const
    {
        if (!ec)
            return false;
        outcome.end = End::ConnectFailed;
        outcome.error = handshakeTimedOut ? std::string("handshake timed out") : ec.message();
        return true;
    }

    void connectSteps(const Settings &settings, Outcome &outcome)
    {
        tcp::resolver::results_type endpoints;
        beast::error_code ec = awaitStep([&](auto handler) {
            resolver->async_resolve(settings.host, std::to_string(settings.port),
                [&endpoints, handler](beast::error_code stepEc, tcp::resolver::results_type results) {
                    endpoints = std::move(results);
                    handler(stepEc);
                });
        });
        if (failed(ec, outcome))
            return;

        ec = awaitStep([&](auto handler) {
            beast::get_lowest_layer(*stream).async_connect(
                endpoints, [handler](beast::error_code stepEc, const tcp::endpoint &) { handler(stepEc); });
        });
        if (failed(ec, outcome))
            return;

        // Frames are small and answered at once: no waiting for more to send.
        beast::error_code ignored;
        beast::get_lowest_layer(*stream).socket().set_option(tcp::no_delay(true), ignored);

        auto &tlsStream = stream->next_layer();
        beast::error_code parseEc;
        net::ip::make_address(settings.host, parseEc);
        // Server name indication carries host names only, never addresses.
        if (parseEc && SSL_set_tlsext_host_name(tlsStream.native_handle(), settings.host.c_str()) != 1) {
            outcome.error = "cannot set the TLS server name";
            return;
        }
        tlsStream.set_verify_callback(ssl::host_name_verification(settings.host));
        ec = awaitStep([&](auto handler) { tlsStream.async_handshake(ssl::stream_base::client, handler); });
        if (failed(ec, outcome))
            return;

        // The upgrade request carries no headers beyond those WebSocket needs.
        stream->set_option(websocket::stream_base::decorator(
            [](websocket::request_type &req) { req.erase(beast::http::field::user_agent); }));
        const std::string hostHeader
            = settings.port == 443 ? settings.host : settings.host + ":" + std::to_string(settings.port);
        websocket::response_type response;
        ec = awaitStep(
            [&](auto handler) { stream->async_handshake(response, hostHeader, settings.target, handler); });
        if (ec && response.result_int() != 0 && response.result_int() != 101) {
            outcome.end = End::Refused;
            outcome.status = static_cast<int>(response.result_int());
            outcome.error = ec.message();
            return;
        }
        failed(ec, outcome);
    }

    // A handshake that got through counts unless close() came meanwhile.
    bool markConnected(Outcome &outcome)
    {
        if (!outcome.error.empty())
            return false;
        std::lock_guard lock(mutex);
        if (closeRequested) {
            outcome.end = End::ConnectFailed;
            outcome.error = "use of closed network connection";
            return false;
        }
        connected = true;
        return true;
    }

    // Reads messages until the connection ends or the handler stops it.
    void receive(const Settings &settings, const Handlers &handlers, Outcome &outcome)
    {
        websocket::stream_base::timeout timeouts {};
        timeouts.handshake_timeout = settings.handshakeTimeout;
        timeouts.idle_timeout = settings.idleTimeout;
        timeouts.keep_alive_pings = true;
        stream->set_option(timeouts);
        stream->text(true);
        stream->read_message_max(settings.maxMessageSize);
        if (handlers.connected)
            handlers.connected();

        beast::flat_buffer buffer;
        for (;;) {
            const beast::error_code ec = awaitStep([&](auto handler) {
                stream->async_read(
                    buffer, [handler](beast::error_code stepEc, std::size_t) { handler(stepEc); });
            });
            if (ec) {
                outcome.end = End::ReadError;
                outcome.error = endTimedOut ? std::string("time limit reached") : ec.message();
                return;
            }
            const std::string message = beast::buffers_to_string(buffer.data());
            buffer.consume(buffer.size());
            if (handlers.message && !handlers.message(message)) {
                outcome.end = End::Finished;
                return;
            }
        }
    }

    // Whatever is still under way completes with an error now; writes that
    // were queued are answered before their senders' promises go away.
    void finish()
    {
        {
            std::lock_guard lock(mutex);
            ended = true;
        }
        if (endTimer)
            endTimer->cancel();
        abortSocket();
        for (int rounds = 0; rounds < kFinishRounds && ioc.poll() > 0; ++rounds) { }
        for (auto &pending : writes)
            pending.done.set_value(std::string("use of closed network connection"));
        writes.clear();
        ioc.stop();
    }
};

WssConnection::WssConnection()
    : impl_(std::make_unique<Impl>())
{
}

WssConnection::~WssConnection() = default;

WssConnection::Outcome WssConnection::run(const Settings &settings, const Handlers &handlers)
{
    Impl &d = *impl_;
    Outcome outcome;
    // The streams refer to the TLS context: it lives as long as they run.
    ssl::context tls(ssl::context::tls_client);
    if (!d.loadTrust(tls, settings, outcome) || !d.claim(tls, outcome))
        return outcome;
    d.handshake(settings, outcome);
    if (d.markConnected(outcome))
        d.receive(settings, handlers, outcome);
    d.finish();
    return outcome;
}

std::optional<std::string> WssConnection::send(std::string text)
{
    Impl &d = *impl_;
    std::future<std::optional<std::string>> result;
    {
        std::lock_guard lock(d.mutex);
        if (!d.connected || d.ended)
            return std::string(d.ended ? "use of closed network connection" : "not connected");
        PendingWrite pending { std::move(text), {} };
        result = pending.done.get_future();
        net::post(d.ioc, [&d, pending = std::move(pending)]() mutable {
            d.writes.push_back(std::move(pending));
            if (!d.writing)
                d.writeNext();
        });
    }
    try {
        return result.get();
    } catch (const std::future_error &) {
        return std::string("use of closed network connection");
    }
}

void WssConnection::endWithin(std::chrono::milliseconds limit)
{
    Impl &d = *impl_;
    std::lock_guard lock(d.mutex);
    if (!d.connected || d.ended || d.endArmed)
        return;
    d.endArmed = true;
    net::post(d.ioc, [&d, limit] {
        d.endTimer.emplace(d.ioc);
        d.endTimer->expires_after(limit);
        d.endTimer->async_wait([&d](beast::error_code ec) {
            if (ec)
                return;
            d.endTimedOut = true;
            d.abortSocket();
        });
    });
}

void WssConnection::close()
{
    Impl &d = *impl_;
    std::lock_guard lock(d.mutex);
    d.closeRequested = true;
    if (!d.started || d.ended)
        return;
    net::post(d.ioc, [&d] { d.abortSocket(); });
}

} // namespace pellaro
