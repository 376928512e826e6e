#include "fake_backend.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace pellaro::test {

FakeBackend::FakeBackend(const Tls *tls)
    : tls_(tls != nullptr)
{
    if (tls != nullptr)
        server_ = std::make_unique<httplib::SSLServer>(tls->certPem.c_str(), tls->keyPem.c_str());
    else
        server_ = std::make_unique<httplib::Server>();
    // One request per connection: each request arrives on a new connection, which is closed after
    // the reply.
    server_->set_keep_alive_max_count(1);

    auto handler = [this](const httplib::Request &req, httplib::Response &res) {
        Recorded rec;
        rec.method = req.method;
        rec.path = req.path;
        const auto q = req.target.find('?');
        // The query is the part of the target after "?", empty when there is none.
        rec.query = q == std::string::npos ? std::string() : req.target.substr(q + 1);
        for (const auto &[name, value] : req.headers) {
            // The server library adds the peer's addresses as if they were headers.
            if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR"
                || name == "LOCAL_PORT")
                continue;
            rec.headers.emplace(name, value);
        }
        rec.body = req.body;

        Reply reply;
        {
            std::unique_lock lock(mutex_);
            requests_.push_back(std::move(rec));
            // Downloads apply to GET only; a POST to a download path falls through to the answers.
            if (const auto d = downloads_.find(req.path); req.method == "GET" && d != downloads_.end()) {
                // A copy is taken so the download can be streamed after the lock is dropped, while
                // tests may still change the table.
                const Download download = d->second;
                changed_.notify_all();
                lock.unlock();
                serve(download, res);
                return;
            }
            if (const auto a = answers_.find(req.path); a != answers_.end()) {
                reply = a->second;
            } else if (!script_.empty()) {
                reply = std::move(script_.front());
                script_.pop_front();
            } else {
                reply = default_;
            }
            changed_.notify_all();
            // A hanging reply blocks this server thread until release(), then answers with a
            // default-constructed Reply instead.
            if (reply.hang) {
                changed_.wait(lock, [this] { return released_; });
                reply = Reply {};
            }
        }
        res.status = reply.status;
        // A 200 always gets a body and content type, even when empty. Other statuses get one only
        // when a body was given.
        if (!reply.body.empty() || reply.status == 200)
            res.set_content(reply.body, reply.contentType.c_str());
    };
    server_->Post(".*", handler);
    server_->Get(".*", handler);

    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0)
        throw std::runtime_error("fake backend: cannot bind a loopback port");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Waits at most 500 × 10 ms, 5 seconds, for the listener to run. It goes on without an error
    // if the listener never does.
    for (int i = 0; i < 500 && !server_->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void FakeBackend::serve(const Download &download, httplib::Response &res)
{
    // A redirect takes precedence over status and body, and a status other than 200 gets a short
    // text body.
    if (!download.redirectTo.empty()) {
        res.set_redirect(download.redirectTo);
        return;
    }
    res.status = download.status;
    if (download.status != 200) {
        res.set_content("no such file", "text/plain");
        return;
    }
    // With no body, total is download.size bytes drawn from patternByte by offset.
    const std::size_t total = download.body.empty() ? download.size : download.body.size();
    // One block from `offset`, or false when the connection is to end here.
    auto provide = [this, download, total](std::size_t offset, httplib::DataSink &sink) {
        // Checks run in this order: cut ends the connection at once; stall waits for release and
        // then ends it; reaching total completes the reply.
        if (offset >= download.cutAfter)
            return false;
        if (offset >= download.stallAfter) {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return released_; });
            return false;
        }
        if (offset >= total) {
            sink.done();
            return true;
        }
        // A block never crosses the cut or stall point. For example, with a block of 4096 and
        // stallAfter 1000, the first call writes 1000 bytes and the next call, at offset 1000,
        // stalls.
        std::size_t n = std::min(
            { download.block, total - offset, download.cutAfter - offset, download.stallAfter - offset });
        std::string block;
        if (download.body.empty()) {
            block.resize(n);
            for (std::size_t i = 0; i < n; ++i)
                block[i] = patternByte(offset + i);
        } else {
            block = download.body.substr(offset, n);
        }
        if (download.pause.count() > 0)
            std::this_thread::sleep_for(download.pause);
        return sink.write(block.data(), block.size());
    };
    // announceLength sends a fixed Content-Length of total; otherwise the reply is chunked with no
    // length.
    if (download.announceLength)
        res.set_content_provider(total, "application/octet-stream",
            [provide](
                std::size_t offset, std::size_t, httplib::DataSink &sink) { return provide(offset, sink); });
    else
        res.set_chunked_content_provider("application/octet-stream", provide);
}

void FakeBackend::serveDownload(const std::string &path, Download download)
{
    std::lock_guard lock(mutex_);
    downloads_[path] = std::move(download);
}

// release() must come first: a hanging handler would otherwise keep stop() and join() waiting
// forever.
FakeBackend::~FakeBackend()
{
    release();
    server_->stop();
    thread_.join();
}

std::string FakeBackend::baseUrl() const
{
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

void FakeBackend::script(Reply reply)
{
    std::lock_guard lock(mutex_);
    script_.push_back(std::move(reply));
}

void FakeBackend::clearScript()
{
    std::lock_guard lock(mutex_);
    script_.clear();
}

void FakeBackend::setDefault(Reply reply)
{
    std::lock_guard lock(mutex_);
    default_ = std::move(reply);
}

void FakeBackend::answer(const std::string &path, Reply reply)
{
    std::lock_guard lock(mutex_);
    answers_[path] = std::move(reply);
}

void FakeBackend::release()
{
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
}

std::vector<FakeBackend::Recorded> FakeBackend::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

bool FakeBackend::waitForRequests(std::size_t count, std::chrono::milliseconds bound) const
{
    std::unique_lock lock(mutex_);
    // The count includes every request recorded since construction. Returns false when the bound
    // passes first.
    return changed_.wait_for(lock, bound, [&] { return requests_.size() >= count; });
}

namespace {
struct PkeyFree {
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
};
struct X509Free {
    void operator()(X509 *x) const { X509_free(x); }
};
struct FileClose {
    void operator()(FILE *f) const { std::fclose(f); }
};
} // namespace

FakeBackend::Tls makeLoopbackCertificate(const std::string &dir)
{
    std::unique_ptr<EVP_PKEY, PkeyFree> key(EVP_EC_gen("P-256"));
    std::unique_ptr<X509, X509Free> cert(X509_new());
    if (!key || !cert)
        throw std::runtime_error("cannot make a test key");
    // The version field counts from zero, so 2 marks an X.509 v3 certificate, needed for the
    // extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600L * 24);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME *name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(
        name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("127.0.0.1"), -1, -1, 0);
    // The issuer is the subject itself, making the certificate self-signed.
    X509_set_issuer_name(cert.get(), name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
    for (const auto &[nid, value] : { std::pair { NID_subject_alt_name, "IP:127.0.0.1" },
             std::pair { NID_basic_constraints, "critical,CA:TRUE" } }) {
        X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        if (ext == nullptr)
            throw std::runtime_error("cannot make a test certificate");
        X509_add_ext(cert.get(), ext, -1);
        // X509_add_ext adds a copy, so the extension made here is freed each time round.
        X509_EXTENSION_free(ext);
    }
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0)
        throw std::runtime_error("cannot sign a test certificate");

    FakeBackend::Tls tls { dir + "/loopback-cert.pem", dir + "/loopback-key.pem" };
    std::unique_ptr<FILE, FileClose> certFile(std::fopen(tls.certPem.c_str(), "w"));
    std::unique_ptr<FILE, FileClose> keyFile(std::fopen(tls.keyPem.c_str(), "w"));
    // The private key is written without encryption, for the server to read directly.
    if (!certFile || !keyFile || PEM_write_X509(certFile.get(), cert.get()) != 1
        || PEM_write_PrivateKey(keyFile.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        throw std::runtime_error("cannot write the test certificate");
    return tls;
}

} // namespace pellaro::test
