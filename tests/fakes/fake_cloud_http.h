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
}

namespace pellaro::fakes {

// The machine translation or the document OCR web service on 127.0.0.1 over
// TLS.  It checks each request's signature the way the service does (from the
// service's published rules, with its own HMAC, digest and Base64) and
// answers a request that fails the check with 401.  A signed request gets
// the next scripted reply, or else the service's success reply: the
// translation "[from>to]<text>", or the recognised text set by the test.
class FakeCloudHttp {
public:
    enum class Kind { Translation, Ocr };

    struct Recorded {
        std::string method;
        std::string version; // "HTTP/1.1"
        std::string path;
        std::string query; // as sent, without "?"
        std::vector<std::string> queryKeys; // in the order sent
        std::multimap<std::string, std::string> headers;
        std::string body;
        bool signatureOk = false;
        std::string signatureProblem;
        std::string text; // the decoded text to translate (translation only)
    };
    struct Reply {
        int status = 200;
        std::string body;
        bool stall = false; // never answer (until the fake stops)
        // Answered only once release() is called; an empty body then gets
        // the service's usual reply.
        bool hold = false;
    };

    FakeCloudHttp(Kind kind, const std::string &certPem, const std::string &keyPem, std::string apiKey,
        std::string secret);
    ~FakeCloudHttp();
    FakeCloudHttp(const FakeCloudHttp &) = delete;
    FakeCloudHttp &operator=(const FakeCloudHttp &) = delete;

    int port() const { return port_; }
    // "127.0.0.1:<port>", the value of the host setting that reaches it.
    std::string host() const;

    void script(Reply reply);
    void setRecognisedText(std::string text);
    // Lets every held reply go, those still to come included.
    void release();
    // How far the request's date may lie from the fake's clock (the service
    // allows 300 s).
    void setAllowedSkew(std::chrono::seconds skew);

    std::vector<Recorded> requests() const;

    // Replies as the service writes them.
    static std::string translationReply(
        const std::string &dst, int code = 0, const std::string &message = "success");
    static std::string ocrReply(const std::string &wholeText);
    static std::string ocrErrorReply(int code, const std::string &message);

private:
    void check(Recorded &rec) const;

    Kind kind_;
    std::string apiKey_;
    std::string secret_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Reply> script_;
    std::vector<Recorded> requests_;
    std::string recognised_ = "recognised text";
    std::chrono::seconds skew_ { 300 };
    bool stopping_ = false;
    bool released_ = false;
};

} // namespace pellaro::fakes
