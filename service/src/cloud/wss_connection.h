#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pellaro {

// A WebSocket client over TLS for one connection.  run() connects and reads
// on the calling thread; send() and close() may be called from any other
// thread while it runs.  The peer's certificate is always verified.
class WssConnection {
public:
    struct Settings {
        std::string host;
        uint16_t port = 443;
        std::string target; // path and query of the upgrade request
        std::string caBundle; // PEM file of trusted CAs; empty: the system's trust store
        std::chrono::milliseconds handshakeTimeout { 5000 };
        // No data from the peer for this long ends the connection; pings go
        // out at half of it, so a live but quiet peer is kept.
        std::chrono::milliseconds idleTimeout { 10000 };
        std::size_t maxMessageSize = 1 << 20;
    };

    enum class End {
        ConnectFailed, // resolve, TCP, TLS or upgrade failed, or timed out
        Refused, // the upgrade was answered with a status other than 101
        ReadError, // the peer closed, the network failed, close() was called, or idle
        Finished, // the message handler asked to stop
    };
    struct Outcome {
        End end = End::ConnectFailed;
        int status = 0; // the HTTP status of a refused upgrade
        std::string error;
    };

    struct Handlers {
        std::function<void()> connected;
        // One text message; false ends the connection (End::Finished).
        std::function<bool(std::string_view message)> message;
    };

    WssConnection();
    ~WssConnection();
    WssConnection(const WssConnection &) = delete;
    WssConnection &operator=(const WssConnection &) = delete;

    // Connects and runs the receive loop until the connection ends.  Once only.
    Outcome run(const Settings &settings, const Handlers &handlers);

    // Sends one text message and waits until it is written.  The error text,
    // or nothing on success.
    std::optional<std::string> send(std::string text);

    // Closes the socket at once (no closing handshake); run() then ends with
    // a read error, or a connect failure when still connecting.
    void close();

    // Gives the open connection `limit` from now to end by itself; otherwise
    // its socket is closed and run() ends with a read error ("time limit reached").
    // Pings and their answers do not count.  From any thread; only the first
    // call counts, and a connection that is not open ignores it.
    void endWithin(std::chrono::milliseconds limit);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace pellaro
