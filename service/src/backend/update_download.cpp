/*
 * Downloads an update package over http or https into the application data folder and checks it
 * against an expected MD5. netGetDownload sets up a curl transfer. Its write callback checks the
 * status on the first block, then feeds each block to a TempFile, an MD5 digest and the
 * ProgressWriter. The progress callback ends the transfer when the cancel flag is raised or when
 * no byte has arrived for the stall time-out. Transfer is the state these callbacks share. The
 * temporary file is synced and renamed onto the package name only after a successful transfer and
 * a matching digest; on every other path TempFile's destructor removes it.
 */
#include "backend/update_download.h"

#include "backend/curl_api.h"
#include "core/trace.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace pellaro {
namespace {

constexpr mode_t kPackageMode = 0644;
constexpr long kMaxRedirects = 10;
constexpr int64_t kFullPercent = 100;

std::string lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool fetchableScheme(std::string_view url)
{
    const std::string head = lower(url.substr(0, 8));
    return head.starts_with("http://") || head.starts_with("https://");
}

struct DigestDeleter {
    void operator()(EVP_MD_CTX *ctx) const { EVP_MD_CTX_free(ctx); }
};

// The temporary file: removed on destruction unless it was committed.
class TempFile {
public:
    explicit TempFile(const std::string &folder)
    {
        // The temporary file is a hidden name in the target folder, so the final rename stays on
        // one file system.
        std::string pattern = folder + "/." + std::string(kUpdateFileName) + ".XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        // mkstemp replaces the XXXXXX in place, so it needs the writable, NUL-terminated copy.
        fd_ = ::mkstemp(name.data());
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
        path_ = name.data();
        // mkstemp makes it 0600; the package is for every local user to read,
        // and writable by its owner only.
        if (::fchmod(fd_, kPackageMode) != 0)
            error_ = errno;
    }
    ~TempFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        // path_ is empty only after a successful commit, so every other outcome unlinks the
        // temporary file.
        if (!path_.empty())
            ::unlink(path_.c_str());
    }
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;

    bool ok() const { return fd_ >= 0 && error_ == 0; }
    int error() const { return error_; }

    bool write(const char *data, std::size_t size)
    {
        // Writes loop over partial writes and retry on EINTR until every byte is written or a real
        // error occurs.
        while (size > 0) {
            const ssize_t n = ::write(fd_, data, size);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                error_ = errno;
                return false;
            }
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

    // Flushes, closes and renames onto `target`; the file is then no longer
    // removed.
    bool commit(const std::string &target)
    {
        // The data is synced before the rename, so the package name never points to contents not
        // yet on disk. On failure, fd_ becomes -1 so the destructor does not close it again, while
        // path_ stays so the file is still removed.
        if (::fsync(fd_) != 0 || ::close(fd_) != 0) {
            error_ = errno;
            fd_ = -1;
            return false;
        }
        fd_ = -1;
        // A failed rename keeps path_, so the destructor removes the temporary file.
        if (::rename(path_.c_str(), target.c_str()) != 0) {
            error_ = errno;
            return false;
        }
        path_.clear();
        return true;
    }

private:
    int fd_ = -1;
    int error_ = 0;
    std::string path_;
};

// Curl reports only a generic write or abort error when a callback refuses, so the flags record
// which reason it was.
struct Transfer {
    CURL *curl = nullptr;
    TempFile *file = nullptr;
    EVP_MD_CTX *digest = nullptr;
    ProgressWriter progress;
    const std::atomic<bool> *cancel = nullptr;
    std::chrono::milliseconds stallTimeout { 0 };
    curl_off_t lastBytes = 0;
    // The stall clock starts when the Transfer is made, just before the transfer runs.
    std::chrono::steady_clock::time_point lastByteAt = std::chrono::steady_clock::now();
    bool stalled = false;
    bool started = false;
    bool badStatus = false;
    bool writeFailed = false;
    bool digestFailed = false;
};

// The first block of the body: the status and the announced length are known.
bool startBody(Transfer &t)
{
    // started is set first, so the check runs once even when the status is refused.
    t.started = true;
    long status = 0;
    curl::api()->easyGetinfo(t.curl, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) {
        t.badStatus = true;
        return false;
    }
    // A length of -1 means none was announced; the negative TotalSize then turns percentages off
    // in Write.
    curl_off_t length = -1;
    curl::api()->easyGetinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    t.progress.TotalSize = length;
    if (length < 0)
        trace::line("无法获取文件大小，进度显示功能将不可用");
    return true;
}

size_t writeBlock(char *data, size_t size, size_t count, void *user)
{
    auto &t = *static_cast<Transfer *>(user);
    const size_t bytes = size * count;
    // Returning anything but the block's size makes curl end the transfer with a write error.
    if (!t.started && !startBody(t))
        return 0;
    if (!t.file->write(data, bytes)) {
        t.writeFailed = true;
        return 0;
    }
    if (EVP_DigestUpdate(t.digest, data, bytes) != 1) {
        t.digestFailed = true;
        return 0;
    }
    t.progress.Write(bytes);
    return bytes;
}

// Called often while bytes flow and about once a second while none do.
int onProgress(void *user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t)
{
    auto &t = *static_cast<Transfer *>(user);
    // A nonzero return ends the transfer as aborted by the callback.
    if (t.cancel != nullptr && t.cancel->load(std::memory_order_acquire))
        return 1;
    const auto now = std::chrono::steady_clock::now();
    // Any change in the received count resets the stall clock. With a 30000 ms time-out, 30 s
    // without new bytes sets stalled; with a time-out of 0, the first call that sees no new bytes
    // does.
    if (received != t.lastBytes) {
        t.lastBytes = received;
        t.lastByteAt = now;
    } else if (now - t.lastByteAt >= t.stallTimeout) {
        t.stalled = true;
        return 1;
    }
    return 0;
}

DownloadResult failed(std::string error)
{
    return DownloadResult { std::move(error) };
}

} // namespace

void ProgressWriter::Write(std::size_t length)
{
    // With 2500 of 10000 bytes the percent is 25. An event goes out only when the percent differs
    // from the last one computed, and only when a callback is set.
    CurrentBytes += static_cast<int64_t>(length);
    if (TotalSize <= 0)
        return;
    // A server that sends more than it announced never shows more than 100 %.
    const auto percent = std::min(kFullPercent,
        static_cast<int64_t>(static_cast<double>(CurrentBytes) / static_cast<double>(TotalSize) * 100.0));
    if (percent != lastNumb && cb)
        cb(CB_EV_DOWNLOAD_UPDATE_ING, percent, 0, "");
    lastNumb = percent;
}

DownloadResult netGetDownload(std::string_view url, std::string_view md5Hex, const std::string &folder,
    const EventFn &cb, const DownloadOptions &options)
{
    // These refusals come before any file is made.
    if (folder.empty())
        return failed("no application data folder");
    if (!fetchableScheme(url))
        return failed("not an http or https URL");

    const curl::Api *cu = curl::api();
    if (cu == nullptr)
        return failed(curl::loadError());
    curl::EasyHandle curl(cu->easyInit());
    std::unique_ptr<EVP_MD_CTX, DigestDeleter> digest(EVP_MD_CTX_new());
    if (!curl || !digest || EVP_DigestInit_ex(digest.get(), EVP_md5(), nullptr) != 1)
        return failed("cannot set up the transfer");
    // curl keeps only a pointer to the header list, so the list must live until the transfer is
    // done; here both sit in this scope.
    curl::HeaderList headers(cu->slistAppend(nullptr, "Content-Type: application/octet-stream"));
    if (!headers)
        return failed("out of memory");

    TempFile file(folder);
    if (!file.ok())
        return failed(std::string("cannot create the file: ") + std::strerror(file.error()));

    Transfer t;
    t.curl = curl.get();
    t.file = &file;
    t.digest = digest.get();
    t.progress.cb = cb;
    t.cancel = options.cancel;
    t.stallTimeout = options.stallTimeout;

    // The view need not end in NUL, and CURLOPT_URL needs a C string.
    const std::string target(url);
    CURL *h = curl.get();
    cu->easySetopt(h, CURLOPT_URL, target.c_str());
    cu->easySetopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are limited to the same two schemes, so a Location header cannot switch the
    // transfer to another protocol.
    cu->easySetopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    cu->easySetopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    cu->easySetopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
    cu->easySetopt(h, CURLOPT_HTTPGET, 1L);
    cu->easySetopt(h, CURLOPT_HTTPHEADER, headers.get());
    cu->easySetopt(h, CURLOPT_NOSIGNAL, 1L);
    // Only the connect phase has a time-out; a transfer that has gone silent is bounded by the
    // stall check instead.
    cu->easySetopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
    cu->easySetopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    cu->easySetopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caBundle.empty())
        cu->easySetopt(h, CURLOPT_CAINFO, options.caBundle.c_str());
    cu->easySetopt(h, CURLOPT_WRITEFUNCTION, writeBlock);
    cu->easySetopt(h, CURLOPT_WRITEDATA, &t);
    cu->easySetopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    cu->easySetopt(h, CURLOPT_XFERINFODATA, &t);
    // The progress callback, and with it cancel and stall detection, runs only with NOPROGRESS
    // off.
    cu->easySetopt(h, CURLOPT_NOPROGRESS, 0L);

    const CURLcode rc = cu->easyPerform(h);
    // The flags are checked before the curl code because an aborting callback gives only a generic
    // code; this order reports the specific reason.
    if (t.badStatus)
        return failed("StatusCode!=200");
    if (t.writeFailed)
        return failed(std::string("cannot write the file: ") + std::strerror(file.error()));
    if (t.stalled)
        return failed("no byte for " + std::to_string(options.stallTimeout.count()) + " ms");
    if (t.digestFailed)
        return failed("计算哈希值失败: digest update");
    if (rc != CURLE_OK)
        return failed(cu->easyStrerror(rc));
    // When the body is empty, the write callback never ran, so the status is checked here. A 200
    // reply with an empty body goes on to be compared with the MD5 of no bytes.
    if (!t.started && !startBody(t)) // an empty body: no block was written
        return failed("StatusCode!=200");

    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int mdLength = 0;
    if (EVP_DigestFinal_ex(digest.get(), md, &mdLength) != 1)
        return failed("计算哈希值失败: digest final");
    // A hexadecimal digest has no letter case.
    if (trace::hex(md, mdLength) != lower(md5Hex))
        return failed("Md5效验失败");

    // Only a package whose digest has matched reaches its final name.
    if (!file.commit(folder + "/" + std::string(kUpdateFileName)))
        return failed(std::string("cannot store the file: ") + std::strerror(file.error()));
    return {};
}

} // namespace pellaro
