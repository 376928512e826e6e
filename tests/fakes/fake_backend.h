#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Response;
} // namespace httplib

namespace pellaro::test {

// A stand-in for the product's backend on 127.0.0.1: it records every request
// and answers from a script, one scripted reply per request, then the default;
// a path given its own answer gets that answer every time instead.
class FakeBackend {
public:
    struct Recorded {
        std::string method;
        std::string path; // without the query
        std::string query; // as it came, without "?"
        std::multimap<std::string, std::string> headers; // names as sent
        std::string body;
    };
    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
        bool hang = false; // hold the request until the backend is released or stops
    };
    // A file served to GET requests of one path, streamed in blocks.
    struct Download {
        static constexpr std::size_t kAll = static_cast<std::size_t>(-1);
        std::string body; // the bytes served; when empty, `size` bytes of patternByte()
        std::size_t size = 0;
        std::size_t block = 64 * 1024; // bytes per write
        bool announceLength = true; // Content-Length, or chunked without a length
        std::size_t cutAfter = kAll; // close the connection after this many bytes
        std::size_t stallAfter = kAll; // hold after this many bytes until released or stopped
        std::chrono::microseconds pause { 0 }; // between blocks
        int status = 200;
        std::string redirectTo; // answer 302 to this path instead
    };
    struct Tls {
        std::string certPem; // file paths
        std::string keyPem;
    };

    // Plain HTTP, or HTTPS with the given certificate.
    explicit FakeBackend(const Tls *tls = nullptr);
    ~FakeBackend();
    FakeBackend(const FakeBackend &) = delete;
    FakeBackend &operator=(const FakeBackend &) = delete;

    int port() const { return port_; }
    std::string baseUrl() const;

    void script(Reply reply);
    // Drops the scripted replies not used yet.
    void clearScript();
    void setDefault(Reply reply);
    // Every request of `path` gets `reply`, before the script and the default,
    // as a backend answers each kind of request on its own whatever else the
    // program asks meanwhile.
    void answer(const std::string &path, Reply reply);
    // Lets held requests go (they are answered with an empty 200).
    void release();
    // GET `path` serves `download` (every time) instead of the script.
    void serveDownload(const std::string &path, Download download);
    static char patternByte(std::size_t index) { return static_cast<char>((index * 131 + 7) % 251); }

    std::vector<Recorded> requests() const;
    // Waits until `count` requests arrived; false after `bound`.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds bound) const;

private:
    void serve(const Download &download, httplib::Response &res);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    bool tls_ = false;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::deque<Reply> script_;
    Reply default_;
    std::vector<Recorded> requests_;
    bool released_ = false;
    std::map<std::string, Download> downloads_;
    std::map<std::string, Reply> answers_;
};

// A self-signed certificate for 127.0.0.1 and its key, written as PEM files
// into `dir`; the certificate file doubles as the CA bundle that trusts it.
FakeBackend::Tls makeLoopbackCertificate(const std::string &dir);

} // namespace pellaro::test
