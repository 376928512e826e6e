/*
 * An HTTPS server on a loopback port that plays one of two signed cloud services, translation or
 * OCR, chosen by `kind`. Each POST is recorded and passed through check(), which compares its
 * path, HMAC signature, date skew and kind-specific parts with the API key and secret. An unsigned
 * request gets 401; a signed one takes the next scripted reply, or else a built one echoing the
 * translated text or the recognised text set by the test. Scripted replies may hold a request
 * until release() or stall it until the destructor, which wakes every waiter before stopping the
 * server.
 */
#include "fake_cloud_http.h"

#include "fake_codec.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/pem.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <strings.h>

namespace pellaro::fakes {
namespace {

constexpr const char *kOtsPath = "/v2/ots";
constexpr const char *kOcrPath = "/v1/private/hh_ocr_recognize_doc";

// Undoes form encoding: '+' becomes a space and %XY the byte with hex value XY, e.g. "a%2Cb+c"
// gives "a,b c"; a '%' without two characters after it is kept as it is.
std::string formDecode(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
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

// `name="value"` items of an authorization text, separated by ", ".
std::map<std::string, std::string> authItems(const std::string &text)
{
    // E.g. `api_key="k", signature="s"` gives {api_key: k, signature: s}; parsing stops at the
    // first item lacking `="` or a closing quote, and each key runs from the previous item's end,
    // so any separator other than ", " stays in the key.
    std::map<std::string, std::string> items;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto eq = text.find("=\"", at);
        if (eq == std::string::npos)
            break;
        const auto close = text.find('"', eq + 2);
        if (close == std::string::npos)
            break;
        items[text.substr(at, eq - at)] = text.substr(eq + 2, close - eq - 2);
        at = close + 1;
        if (text.compare(at, 2, ", ") == 0)
            at += 2;
    }
    return items;
}

// Seconds between an HTTP date ("Tue, 10 Dec 2024 08:15:30 GMT" or "... UTC")
// and now; a date that does not parse is infinitely far.
long long skewOf(const std::string &date)
{
    std::tm tm {};
    // strptime leaves `end` at the zone, which must be exactly " GMT" or " UTC"; timegm reads the
    // fields as UTC, so a date 40 s behind the clock gives 40.
    const char *end = strptime(date.c_str(), "%a, %d %b %Y %H:%M:%S", &tm);
    if (end == nullptr || (std::string(end) != " GMT" && std::string(end) != " UTC"))
        return std::numeric_limits<long long>::max();
    const long long then = timegm(&tm);
    return std::llabs(static_cast<long long>(std::time(nullptr)) - then);
}

// The first header whose name matches ignoring case, or empty when none does.
std::string header(const std::multimap<std::string, std::string> &headers, const std::string &name)
{
    for (const auto &[key, value] : headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    return {};
}

struct Free {
    void operator()(BIO *p) const { BIO_free(p); }
    void operator()(X509 *p) const { X509_free(p); }
    void operator()(EVP_PKEY *p) const { EVP_PKEY_free(p); }
};

} // namespace

FakeCloudHttp::FakeCloudHttp(
    Kind kind, const std::string &certPem, const std::string &keyPem, std::string apiKey, std::string secret)
    : kind_(kind)
    , apiKey_(std::move(apiKey))
    , secret_(std::move(secret))
{
    // The PEM texts are parsed from memory; if either cannot be read, the constructor throws
    // before any server exists.
    std::unique_ptr<BIO, Free> certBio(BIO_new_mem_buf(certPem.data(), static_cast<int>(certPem.size())));
    std::unique_ptr<BIO, Free> keyBio(BIO_new_mem_buf(keyPem.data(), static_cast<int>(keyPem.size())));
    std::unique_ptr<X509, Free> cert(PEM_read_bio_X509(certBio.get(), nullptr, nullptr, nullptr));
    std::unique_ptr<EVP_PKEY, Free> key(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
    if (!cert || !key)
        throw std::runtime_error("fake cloud service: unreadable certificate");
    server_ = std::make_unique<httplib::SSLServer>(cert.get(), key.get());

    server_->Post(".*", [this](const httplib::Request &req, httplib::Response &res) {
        Recorded rec;
        rec.method = req.method;
        rec.version = req.version;
        rec.path = req.path;
        // The query is cut from the raw target, so it keeps its encoding for check() to decode.
        const auto q = req.target.find('?');
        rec.query = q == std::string::npos ? std::string() : req.target.substr(q + 1);
        // Leaves out the connection details the server library adds to the headers, which the
        // client never sent.
        for (const auto &[name, value] : req.headers)
            if (name != "REMOTE_ADDR" && name != "REMOTE_PORT" && name != "LOCAL_ADDR"
                && name != "LOCAL_PORT")
                rec.headers.emplace(name, value);
        rec.body = req.body;
        // Fills signatureOk, signatureProblem and the decoded text or query keys before the
        // request is stored.
        check(rec);

        Reply reply;
        bool scripted = false;
        {
            std::unique_lock lock(mutex_);
            // Recorded before any wait, so requests() already lists a held or stalled request;
            // only a correctly signed request uses up a scripted reply.
            requests_.push_back(rec);
            if (rec.signatureOk && !script_.empty()) {
                reply = std::move(script_.front());
                script_.pop_front();
                scripted = true;
            }
            // A stalled request is never answered: it waits for the destructor and returns with
            // the response untouched.
            if (reply.stall) {
                changed_.wait(lock, [this] { return stopping_; });
                return;
            }
            // A held reply goes on after release(); with an empty body it falls back to the built
            // reply below, keeping its status.
            if (reply.hold) {
                changed_.wait(lock, [this] { return stopping_ || released_; });
                if (stopping_)
                    return;
                scripted = !reply.body.empty();
            }
        }
        if (!rec.signatureOk) {
            res.status = 401;
            res.set_content(R"({"message":"HMAC signature does not match"})", "application/json");
            return;
        }
        if (!scripted) {
            // Translation echoes the source text behind its languages, e.g. from "en", to "de" and
            // text "hi" give "[en>de]hi".
            if (kind_ == Kind::Translation) {
                const auto body = nlohmann::json::parse(rec.body);
                const std::string from = body["business"]["from"];
                const std::string to = body["business"]["to"];
                reply.body = translationReply("[" + from + ">" + to + "]" + rec.text);
            } else {
                // OCR answers with the text last given to setRecognisedText(), read under the lock
                // because the test may change it meanwhile.
                std::lock_guard lock(mutex_);
                reply.body = ocrReply(recognised_);
            }
        }
        res.status = reply.status;
        res.set_content(reply.body, "application/json");
    });

    // Binds first so port() is known when the constructor returns; listening then runs on its own
    // thread.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0)
        throw std::runtime_error("fake cloud service: cannot bind a loopback port");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Waits up to 500 × 10 ms for the server to run, without throwing if it never does.
    for (int i = 0; i < 500 && !server_->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

FakeCloudHttp::~FakeCloudHttp()
{
    {
        // Waking the waiters before stop() keeps any handler from staying blocked on changed_
        // while the server stops and its thread is joined.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        changed_.notify_all();
    }
    server_->stop();
    thread_.join();
}

std::string FakeCloudHttp::host() const
{
    return "127.0.0.1:" + std::to_string(port_);
}

void FakeCloudHttp::script(Reply reply)
{
    std::lock_guard lock(mutex_);
    script_.push_back(std::move(reply));
}

void FakeCloudHttp::release()
{
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
}

void FakeCloudHttp::setRecognisedText(std::string text)
{
    std::lock_guard lock(mutex_);
    recognised_ = std::move(text);
}

void FakeCloudHttp::setAllowedSkew(std::chrono::seconds skew)
{
    std::lock_guard lock(mutex_);
    skew_ = skew;
}

std::vector<FakeCloudHttp::Recorded> FakeCloudHttp::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

void FakeCloudHttp::check(Recorded &rec) const
{
    std::chrono::seconds skew;
    {
        std::lock_guard lock(mutex_);
        skew = skew_;
    }
    std::string &problem = rec.signatureProblem;
    if (kind_ == Kind::Translation) {
        // Signed headers: host, date, the request line and the body's digest.
        const std::string host = header(rec.headers, "Host");
        const std::string date = header(rec.headers, "Date");
        const std::string digest = header(rec.headers, "Digest");
        const auto items = authItems(header(rec.headers, "Authorization"));
        const auto item = [&](const char *name) {
            const auto it = items.find(name);
            return it == items.end() ? std::string() : it->second;
        };
        // The signed text joins the lines with "\n" and always names the request line "POST
        // /v2/ots HTTP/1.1", whatever line was sent; the path is checked separately.
        const std::string expected = hmacSha256Base64(
            "host: " + host + "\ndate: " + date + "\nPOST " + kOtsPath + " HTTP/1.1\ndigest: " + digest,
            secret_);
        // Only the first failing check is reported, in this order; the body is parsed only after
        // every header check passes.
        if (rec.path != kOtsPath)
            problem = "path " + rec.path;
        else if (digest != "SHA-256=" + sha256Base64(rec.body))
            problem = "digest does not match the body";
        else if (item("api_key") != apiKey_)
            problem = "unknown api_key";
        else if (item("algorithm") != "hmac-sha256" || item("headers") != "host date request-line digest")
            problem = "algorithm or headers";
        else if (item("signature") != expected)
            problem = "signature";
        else if (skewOf(date) > skew.count())
            problem = "date " + date;
        if (problem.empty()) {
            const auto body = nlohmann::json::parse(rec.body, nullptr, false);
            // data.text must be valid Base64; its decoded bytes become rec.text, which the built
            // reply echoes.
            if (body.is_discarded() || !body.contains("data") || !body["data"]["text"].is_string()
                || !base64Decode(body["data"]["text"].get<std::string>(), rec.text))
                problem = "body";
        }
    } else {
        // Signed query: host, date and the request line.
        std::map<std::string, std::string> query;
        std::string_view rest(rec.query);
        // Splits at '&' and each part at its first '='; keys are kept in arrival order, repeats
        // included, and a key without '=' gets an empty value.
        while (!rest.empty()) {
            const auto amp = rest.find('&');
            const std::string_view part = rest.substr(0, amp);
            const auto eq = part.find('=');
            const std::string key = formDecode(part.substr(0, eq));
            rec.queryKeys.push_back(key);
            query[key] = eq == std::string_view::npos ? std::string() : formDecode(part.substr(eq + 1));
            rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        }
        std::string authorization;
        // The authorization parameter carries the name="value" list in Base64.
        base64Decode(query["authorization"], authorization);
        const auto items = authItems(authorization);
        const auto item = [&](const char *name) {
            const auto it = items.find(name);
            return it == items.end() ? std::string() : it->second;
        };
        const std::string expected = hmacSha256Base64(
            "host: " + query["host"] + "\ndate: " + query["date"] + "\nPOST " + kOcrPath + " HTTP/1.1",
            secret_);
        const auto body = nlohmann::json::parse(rec.body, nullptr, false);
        // The keys must be exactly authorization, date and host, in that order, each once.
        if (rec.path != kOcrPath)
            problem = "path " + rec.path;
        else if (rec.queryKeys != std::vector<std::string> { "authorization", "date", "host" })
            problem = "query keys";
        else if (item("api_key") != apiKey_)
            problem = "unknown api_key";
        else if (item("algorithm") != "hmac-sha256" || item("headers") != "host date request-line")
            problem = "algorithm or headers";
        else if (item("signature") != expected)
            problem = "signature";
        else if (skewOf(query["date"]) > skew.count())
            problem = "date " + query["date"];
        else if (body.is_discarded() || !body.contains("header") || !body["header"]["app_id"].is_string()
            || header(rec.headers, "appid") != body["header"]["app_id"].get<std::string>())
            problem = "appid";
    }
    rec.signatureOk = problem.empty();
}

std::string FakeCloudHttp::translationReply(const std::string &dst, int code, const std::string &message)
{
    // A code other than 0 yields only code, message and sid, with no data.
    nlohmann::json reply { { "code", code }, { "message", message }, { "sid", "ots000d1b2c@dx" } };
    if (code == 0)
        reply["data"] = { { "result",
            { { "from", "x" }, { "to", "y" }, { "trans_result", { { "dst", dst }, { "src", "z" } } } } } };
    return reply.dump();
}

std::string FakeCloudHttp::ocrReply(const std::string &wholeText)
{
    // The recognised text appears both as the single line and as whole_text; the whole document
    // travels Base64-encoded inside the reply below.
    const nlohmann::json document { { "image_angle", 0 }, { "rotated_image_width", 640 },
        { "rotated_image_height", 480 }, { "property_map", nlohmann::json::array({ "text" }) },
        { "lines",
            nlohmann::json::array(
                { { { "angle", 0 }, { "position", { 1, 2, 3, 4, 5, 6, 7, 8 } }, { "property", 0 },
                    { "score", 0.99 }, { "char_score", { 0.9, 0.8 } }, { "char_centers", { { 1, 2 } } },
                    { "char_polygons", { { 1, 2, 3, 4 } } }, { "text", wholeText } } }) },
        { "whole_text", wholeText } };
    const nlohmann::json reply {
        { "header", { { "code", 0 }, { "message", "success" }, { "sid", "ase000e1f2a@hu" } } },
        { "payload",
            { { "recognizeDocumentRes",
                { { "compress", "raw" }, { "encoding", "utf8" }, { "format", "json" }, { "seq", "0" },
                    { "status", "3" }, { "text", base64Encode(document.dump()) } } } } }
    };
    return reply.dump();
}

std::string FakeCloudHttp::ocrErrorReply(int code, const std::string &message)
{
    return nlohmann::json {
        { "header", { { "code", code }, { "message", message }, { "sid", "ase000e1f2b@hu" } } }
    }.dump();
}

} // namespace pellaro::fakes
