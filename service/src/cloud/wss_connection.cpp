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

    ssl::context tls(ssl::context::tls_client);
    beast::error_code ec;
    tls.set_verify_mode(ssl::verify_peer);
    if (settings.caBundle.empty())
        tls.set_default_verify_paths(ec);
    else
        tls.load_verify_file(settings.caBundle, ec);
    if (ec) {
        outcome.error = "trust store: " + ec.message();
        return outcome;
    }

    {
        std::lock_guard lock(d.mutex);
        if (d.started || d.closeRequested) {
            outcome.error = "use of closed network connection";
            return outcome;
        }
        d.started = true;
        d.resolver.emplace(d.ioc);
        d.stream.emplace(d.ioc, tls);
    }

    // One deadline for the whole handshake: resolve, TCP, TLS and upgrade.
    bool timedOut = false;
    net::steady_timer deadline(d.ioc);
    deadline.expires_after(settings.handshakeTimeout);
    deadline.async_wait([&](beast::error_code timerEc) {
        if (!timerEc) {
            timedOut = true;
            d.abortSocket();
        }
    });

    auto failed = [&](const beast::error_code &stepEc) {
        if (!stepEc)
            return false;
        outcome.end = End::ConnectFailed;
        outcome.error = timedOut ? std::string("handshake timed out") : stepEc.message();
        return true;
    };

    websocket::response_type response;
    do {
        bool done = false;
        tcp::resolver::results_type endpoints;
        d.resolver->async_resolve(settings.host, std::to_string(settings.port),
            [&](beast::error_code stepEc, tcp::resolver::results_type results) {
                ec = stepEc;
                endpoints = std::move(results);
                done = true;
            });
        d.await(done, ec);
        if (failed(ec))
            break;

        done = false;
        beast::get_lowest_layer(*d.stream).async_connect(
            endpoints, [&](beast::error_code stepEc, const tcp::endpoint &) {
                ec = stepEc;
                done = true;
            });
        d.await(done, ec);
        if (failed(ec))
            break;

        // Frames are small and answered at once: no waiting for more to send.
        beast::error_code ignored;
        beast::get_lowest_layer(*d.stream).socket().set_option(tcp::no_delay(true), ignored);

        auto &tlsStream = d.stream->next_layer();
        beast::error_code parseEc;
        net::ip::make_address(settings.host, parseEc);
        // Server name indication carries host names only, never addresses.
        if (parseEc && SSL_set_tlsext_host_name(tlsStream.native_handle(), settings.host.c_str()) != 1) {
            outcome.error = "cannot set the TLS server name";
            break;
        }
        tlsStream.set_verify_callback(ssl::host_name_verification(settings.host));
        done = false;
        tlsStream.async_handshake(ssl::stream_base::client, [&](beast::error_code stepEc) {
            ec = stepEc;
            done = true;
        });
        d.await(done, ec);
        if (failed(ec))
            break;

        // The upgrade request carries no headers beyond those WebSocket needs.
        d.stream->set_option(websocket::stream_base::decorator(
            [](websocket::request_type &req) { req.erase(beast::http::field::user_agent); }));
        const std::string hostHeader
            = settings.port == 443 ? settings.host : settings.host + ":" + std::to_string(settings.port);
        done = false;
        d.stream->async_handshake(response, hostHeader, settings.target, [&](beast::error_code stepEc) {
            ec = stepEc;
            done = true;
        });
        d.await(done, ec);
        if (ec && response.result_int() != 0 && response.result_int() != 101) {
            outcome.end = End::Refused;
            outcome.status = static_cast<int>(response.result_int());
            outcome.error = ec.message();
            break;
        }
        if (failed(ec))
            break;
    } while (false);

    deadline.cancel();

    bool connected = false;
    if (outcome.error.empty()) {
        std::lock_guard lock(d.mutex);
        if (d.closeRequested) {
            outcome.end = End::ConnectFailed;
            outcome.error = "use of closed network connection";
        } else {
            d.connected = connected = true;
        }
    }

    if (connected) {
        websocket::stream_base::timeout timeouts {};
        timeouts.handshake_timeout = settings.handshakeTimeout;
        timeouts.idle_timeout = settings.idleTimeout;
        timeouts.keep_alive_pings = true;
        d.stream->set_option(timeouts);
        d.stream->text(true);
        d.stream->read_message_max(settings.maxMessageSize);
        if (handlers.connected)
            handlers.connected();

        beast::flat_buffer buffer;
        for (;;) {
            bool done = false;
            d.stream->async_read(buffer, [&](beast::error_code stepEc, std::size_t) {
                ec = stepEc;
                done = true;
            });
            d.await(done, ec);
            if (ec) {
                outcome.end = End::ReadError;
                outcome.error = d.endTimedOut ? std::string("time limit reached") : ec.message();
                break;
            }
            const std::string message = beast::buffers_to_string(buffer.data());
            buffer.consume(buffer.size());
            if (handlers.message && !handlers.message(message)) {
                outcome.end = End::Finished;
                break;
            }
        }
    }

    {
        std::lock_guard lock(d.mutex);
        d.ended = true;
    }
    // Whatever is still under way completes with an error now; writes that
    // were queued are answered before their senders' promises go away.
    if (d.endTimer)
        d.endTimer->cancel();
    d.abortSocket();
    for (int rounds = 0; rounds < 100 && d.ioc.poll() > 0; ++rounds) { }
    for (auto &pending : d.writes)
        pending.done.set_value(std::string("use of closed network connection"));
    d.writes.clear();
    d.ioc.stop();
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
