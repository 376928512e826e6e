// The version check and the update download through BizNet against the local
// backend: the normalised answer, its failures, and a download that is either
// complete and verified under its final name or leaves nothing behind.
#include "backend_request_harness.h"

#include <openssl/evp.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace pellaro::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

struct VersionCase {
    const char *name;
    std::string mode;
    std::string reply;
    Event expected; // msg2 is filled in with the tag
};

std::ostream &operator<<(std::ostream &os, const VersionCase &c)
{
    return os << c.name;
}

// The record as the backend sends it inside the sealed version field, with an extra "extra" key;
// kRecordOut is what the client is expected to hand back: the same fields in a fixed order,
// "extra" dropped and an empty "localPath" appended. Events are compared as exact text, so key
// order matters.
const std::string kRecord
    = R"({"appMd5":"0cc175b9c0f1b6a831c399e269772661","appSize":1,"dowloadUrl":"http://d/p",)"
      R"("modify":"notes","status":1,"versionCode":175,"versionName":"1.7.5","extra":[1]})";
const std::string kRecordOut
    = R"({"appMd5":"0cc175b9c0f1b6a831c399e269772661","appSize":1,"dowloadUrl":"http://d/p",)"
      R"("modify":"notes","status":1,"versionCode":175,"versionName":"1.7.5","localPath":""})";
// Expected record when the decoded version object has none of its fields: "status" falls back to
// -1 while the others are zero or empty. Compare NothingNewer, where a sent status of 0 is kept as
// 0.
const std::string kEmptyRecordOut = R"({"appMd5":"","appSize":0,"dowloadUrl":"","modify":"","status":-1,)"
                                    R"("versionCode":0,"versionName":"","localPath":""})";

// Success rows expect one CB_EV_CHECK_VERSION_POST event whose record is shown decoded. Rows with
// a missing or non-zero errorcode expect status -3 with the reply echoed, the version unsealed and
// a "target" key added. Malformed replies expect status -2 and an envelope whose target suffix
// (none, 2, 3, 4) tells which parsing stage rejected it.
std::vector<VersionCase> versionCases()
{
    // msg2 stays 0 here and is set to the call's tag in the test body.
    auto answer = [](const std::string &text) { return Event { CB_EV_CHECK_VERSION_POST, 0, 0, text }; };
    auto error = [](int64_t status, const std::string &text) {
        return Event { CB_EV_ERRROR, status, 0, text };
    };
    return {
        { "NewerVersionQuiet", "quiet", R"({"errorcode":0,"msg":"ok","version":)" + sealed(kRecord) + "}",
            answer(R"({"errorcode":0,"msg":"ok","version":)" + kRecordOut + R"(,"mode":"quiet"})") },
        { "NothingNewer", "", R"({"errorcode":0,"msg":"latest","version":)" + sealed(R"({"status":0})") + "}",
            answer(R"({"errorcode":0,"msg":"latest","version":{"appMd5":"","appSize":0,"dowloadUrl":"",)"
                   R"("modify":"","status":0,"versionCode":0,"versionName":"","localPath":""},"mode":""})") },
        { "RecordWithoutStatus", "", R"({"errorcode":0,"msg":"","version":)" + sealed("{}") + "}",
            answer(R"({"errorcode":0,"msg":"","version":)" + kEmptyRecordOut + R"(,"mode":""})") },
        { "ReplyModeWins", "quiet", R"({"errorcode":0,"mode":"loud","version":)" + sealed("{}") + "}",
            answer(R"({"errorcode":0,"msg":"","version":)" + kEmptyRecordOut + R"(,"mode":"loud"})") },
        { "ReplyWithoutErrorcode", "", R"({"version":)" + sealed(R"({"status":1})") + R"(,"msg":"m"})",
            error(-3, R"({"msg":"m","version":{"status":1},"target":"CheckVersioin"})") },
        { "ServerRefusal", "", R"({"errorcode":5,"version":)" + sealed("{}") + "}",
            error(-3, R"({"errorcode":5,"version":{},"target":"CheckVersioin"})") },
        { "NotJson", "", "<html>", error(-2, envelope(-1001, "CheckVersioin")) },
        { "NoVersion", "", R"({"errorcode":0})", error(-2, envelope(-1001, "CheckVersioin2")) },
        { "VersionDoesNotDecrypt", "", R"({"errorcode":0,"version":"AAAA"})",
            error(-2, envelope(-1001, "CheckVersioin3")) },
        { "VersionNotText", "", R"({"errorcode":0,"version":{"status":1}})",
            error(-2, envelope(-1001, "CheckVersioin3")) },
        { "VersionPlainNotObject", "", R"({"errorcode":0,"version":)" + sealed("[1]") + "}",
            error(-2, envelope(-1001, "CheckVersioin3")) },
        { "BadRecordStatusText", "", R"({"errorcode":0,"version":)" + sealed(R"({"status":"1"})") + "}",
            error(-2, envelope(-1001, "CheckVersioin4")) },
        { "BadRecordSizeFraction", "", R"({"errorcode":0,"version":)" + sealed(R"({"appSize":1.5})") + "}",
            error(-2, envelope(-1001, "CheckVersioin4")) },
        { "BadErrorcodeText", "", R"({"errorcode":"0","version":)" + sealed("{}") + "}",
            error(-2, envelope(-1001, "CheckVersioin4")) },
    };
}

// Combines the backend harness with the table so that each VersionCase row runs as its own test.
class VersionCheck : public BackendRequests, public ::testing::WithParamInterface<VersionCase> { };

} // namespace

TEST_P(VersionCheck, Answer)
{
    const VersionCase &c = GetParam();
    backend.script({ 200, c.reply });
    Event expected = c.expected;
    // The expectation is built before net() runs, so the tag is predicted as one past lastTag().
    expected.msg2 = lastTag() + 1;
    // Only the mode differs between rows on the caller's side. The current version "1.7.4" is the
    // same in every row.
    EXPECT_EQ(net(CB_EV_CHECK_VERSION_POST, c.mode, "1.7.4"), std::vector<Event> { expected });
    const auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/api/check_version");
    // This body is asserted for every row, "quiet" mode included, so the mode is never sent to the
    // server. ReplyModeWins shows that a "mode" in the reply replaces the caller's.
    EXPECT_EQ(requests[0].body, R"({"deviceID":"01AB0C","userToken":"tok-42","source":1,"version":"1.7.4"})");
}

// Names each instance after its row, so a failure reads as, for example,
// Table/VersionCheck.Answer/NotJson.
INSTANTIATE_TEST_SUITE_P(Table, VersionCheck, ::testing::ValuesIn(versionCases()),
    [](const auto &row) { return std::string(row.param.name); });

// An HTTP 404 and an exchange time-out produce the identical event: status -1 and envelope -1000.
// The caller cannot tell the two apart.
TEST_F(BackendRequests, VersionCheckExchangeFailures)
{
    backend.script({ 404, "{}" });
    const auto refused = net(CB_EV_CHECK_VERSION_POST, "", "1.7.4");
    EXPECT_EQ(
        refused, (std::vector<Event> { { CB_EV_ERRROR, -1, lastTag(), envelope(-1000, "CheckVersioin") } }));
    // A server that never answers is given up after the exchange time-out.
    BizSetConfig("netTimeoutMs", "", 300);
    backend.script({ 200, "{}", "application/json", true });
    // The 5s wait is far longer than the 300 ms time-out, so the test only passes if the client
    // gives up by itself.
    const auto timedOut = net(CB_EV_CHECK_VERSION_POST, "", "1.7.4", 5s);
    EXPECT_EQ(
        timedOut, (std::vector<Event> { { CB_EV_ERRROR, -1, lastTag(), envelope(-1000, "CheckVersioin") } }));
}

namespace {

// Lowercase hex of the MD5 digest. For MD5, n is 16, giving 32 characters; a byte 0xAB becomes
// "ab", high nibble first.
std::string md5Hex(std::string_view bytes)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), out, &n, EVP_md5(), nullptr);
    static const char *digits = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < n; ++i) {
        hex += digits[out[i] >> 4];
        hex += digits[out[i] & 15];
    }
    return hex;
}

std::string readFile(const fs::path &path)
{
    // Opening at the end lets tellg() give the size. If the file is missing, tellg() returns -1,
    // the max with 0 yields an empty string, and a comparison then fails instead of crashing.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg())), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Uses the same patternByte generator as the fake backend, so both sides agree on the package
// bytes and their digest.
std::string package(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = FakeBackend::patternByte(i);
    return bytes;
}

// Each test gets a fresh data folder set as appDataPath; downloads are expected to land in it as
// update.dmg.
class UpdateDownload : public BackendRequests {
protected:
    void SetUp() override
    {
        BackendRequests::SetUp();
        // The process id keeps parallel test processes apart. remove_all first clears anything
        // left behind by an aborted earlier run.
        folder_ = fs::temp_directory_path() / ("pellaro-update-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        BizSetConfig("appDataPath", folder_.c_str(), 0);
    }
    void TearDown() override
    {
        BackendRequests::TearDown();
        fs::remove_all(folder_);
    }

    std::string url(const std::string &path) const { return backend.baseUrl() + path; }
    fs::path target() const { return folder_ / "update.dmg"; }
    // Lists every entry in the data folder, so any stray temporary file shows up in the
    // comparisons. Iteration order is unspecified, but the tests only compare single-entry or
    // empty lists.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        return names;
    }
    // Known earlier content lets success tests see it replaced and failure tests see it survive.
    void writeOldPackage() const { std::ofstream(target(), std::ios::binary) << "old package"; }

    fs::path folder_;
};

// msg1 of each progress event is its percentage; other events are skipped.
std::vector<int64_t> progressOf(const std::vector<Event> &events)
{
    std::vector<int64_t> percents;
    for (const auto &e : events)
        if (e.event == CB_EV_DOWNLOAD_UPDATE_ING)
            percents.push_back(e.msg1);
    return percents;
}

} // namespace

// 1000 bytes in 3-byte blocks with pauses give the client about 334 separate reads, enough for
// many progress events.
TEST_F(UpdateDownload, SmallBlocksRiseToHundredThenTheVerifiedFile)
{
    const std::string bytes = package(1000);
    FakeBackend::Download d;
    d.body = bytes;
    d.block = 3;
    d.pause = 200us;
    backend.serveDownload("/pkg/update.dmg", d);
    writeOldPackage();

    const auto events = net(CB_EV_DOWNLOAD_UPDATE_GET, url("/pkg/update.dmg"), md5Hex(bytes));
    ASSERT_FALSE(events.empty());
    // Success is msg1 0 with the final path in the event data.
    EXPECT_EQ(events.back(), (Event { CB_EV_DOWNLOAD_UPDATE_GET, 0, lastTag(), target().string() }));
    const auto percents = progressOf(events);
    ASSERT_FALSE(percents.empty());
    EXPECT_GE(percents.front(), 1);
    for (std::size_t i = 1; i < percents.size(); ++i)
        EXPECT_GT(percents[i], percents[i - 1]) << "progress rises strictly";
    EXPECT_EQ(percents.back(), 100);
    // Every event but the last must be progress; no second final event or error may follow.
    EXPECT_EQ(events.size(), percents.size() + 1) << "progress, then exactly one final event";
    for (const auto &e : events) {
        if (e.event == CB_EV_DOWNLOAD_UPDATE_ING) {
            EXPECT_TRUE(e.data.empty());
        }
    }

    EXPECT_EQ(readFile(target()), bytes);
    struct stat st { };
    ASSERT_EQ(::stat(target().c_str(), &st), 0);
    // Masking with 07777 compares permission, setuid, setgid and sticky bits. The file must end up
    // exactly 0644.
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(files(), std::vector<std::string> { "update.dmg" });
    const auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
}

// The expected digest is given in uppercase, and the body is sent without a length. Progress needs
// a known total, so none is expected.
TEST_F(UpdateDownload, DigestInAnyLetterCaseUnannouncedLengthAndRedirect)
{
    const std::string bytes = package(70000);
    std::string upper = md5Hex(bytes);
    for (char &c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    FakeBackend::Download chunked;
    chunked.body = bytes;
    chunked.announceLength = false;
    backend.serveDownload("/chunked", chunked);
    FakeBackend::Download moved;
    moved.redirectTo = "/chunked";
    backend.serveDownload("/moved", moved);

    auto events = net(CB_EV_DOWNLOAD_UPDATE_GET, url("/chunked"), upper);
    EXPECT_EQ(events, (std::vector<Event> { { CB_EV_DOWNLOAD_UPDATE_GET, 0, lastTag(), target().string() } }))
        << "no length, no progress";
    EXPECT_EQ(readFile(target()), bytes);

    // Removing the result first proves the redirected download creates the file itself.
    fs::remove(target());
    events = net(CB_EV_DOWNLOAD_UPDATE_GET, url("/moved"), md5Hex(bytes));
    EXPECT_EQ(
        events, (std::vector<Event> { { CB_EV_DOWNLOAD_UPDATE_GET, 0, lastTag(), target().string() } }));
    EXPECT_EQ(readFile(target()), bytes);
    EXPECT_EQ(files(), std::vector<std::string> { "update.dmg" });
}

namespace {

enum class DownloadFault {
    Status404,
    WrongDigest,
    ShortBody,
    Stall,
    Refused,
    FtpScheme,
    FileScheme,
    DiskFull
};

// reachesBackend states whether the fake backend should record the request. It is false when the
// link never reaches it: the refused port and the non-HTTP schemes.
struct DownloadFailure {
    const char *name;
    DownloadFault fault;
    bool reachesBackend;
};

std::ostream &operator<<(std::ostream &os, const DownloadFailure &f)
{
    return os << f.name;
}

class UpdateDownloadFailure : public UpdateDownload,
                              public ::testing::WithParamInterface<DownloadFailure> { };

// Lowers the largest file this process may write, so that writing the
// package fails as on a full disk.
class FileSizeLimit {
public:
    // The soft limit is lowered only after SIGXFSZ is ignored. Without that, the first write past
    // the limit would kill the test process instead of failing.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // Restores the saved limit and the earlier SIGXFSZ handler when the scope ends.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_ {};
    void (*previous_)(int) = nullptr;
};

} // namespace

TEST_P(UpdateDownloadFailure, LeavesTheEarlierPackageAndNoTemporaryFile)
{
    const DownloadFailure &f = GetParam();
    // 200000 bytes in 4096-byte blocks, so the cut, the stall and the size limit all strike
    // partway through.
    const std::string bytes = package(200000);
    std::string link = url("/pkg");
    std::string digest = md5Hex(bytes);
    FakeBackend::Download d;
    d.body = bytes;
    d.block = 4096;
    switch (f.fault) {
    case DownloadFault::Status404:
        d.status = 404;
        break;
    case DownloadFault::WrongDigest:
        digest = md5Hex("something else");
        break;
    case DownloadFault::ShortBody:
        d.cutAfter = 100000;
        break;
    case DownloadFault::Stall:
        d.stallAfter = 100000;
        // With a 1 s stall time-out, the 20 s wait leaves ample margin.
        BizSetConfig("downloadStallTimeoutMs", "", 1000);
        break;
    case DownloadFault::Refused:
        // The fake backend is not on this port, so nothing is recorded and sent() stays empty.
        link = "http://127.0.0.1:1/pkg";
        break;
    case DownloadFault::FtpScheme:
        // The same server and port, but the scheme must be rejected before any request is made.
        link = "ftp://127.0.0.1:" + std::to_string(backend.port()) + "/pkg";
        break;
    case DownloadFault::FileScheme:
        // Points at the existing target itself; this row expects no request and the old content
        // untouched.
        link = "file://" + (folder_ / "update.dmg").string();
        break;
    case DownloadFault::DiskFull:
        break;
    }
    backend.serveDownload("/pkg", d);
    writeOldPackage();

    std::vector<Event> events;
    if (f.fault == DownloadFault::DiskFull) {
        // 50000 is well under the 200000-byte package, so writing stops midway. The limit lives
        // only for this block and is restored before the assertions write or read files.
        FileSizeLimit limit(50000);
        events = net(CB_EV_DOWNLOAD_UPDATE_GET, link, digest, 20s);
    } else {
        events = net(CB_EV_DOWNLOAD_UPDATE_GET, link, digest, 20s);
    }
    ASSERT_FALSE(events.empty());
    // Every fault ends in the same error event: msg1 0 and envelope -1004.
    EXPECT_EQ(events.back(), (Event { CB_EV_ERRROR, 0, lastTag(), envelope(-1004, "DownloadUpdate") }));
    // Progress may come before the failure but never exceeds 100.
    for (const auto percent : progressOf(events))
        EXPECT_LE(percent, 100);
    EXPECT_EQ(readFile(target()), "old package");
    EXPECT_EQ(files(), std::vector<std::string> { "update.dmg" });
    EXPECT_EQ(sent().size(), f.reachesBackend ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, UpdateDownloadFailure,
    ::testing::Values(DownloadFailure { "Status404", DownloadFault::Status404, true },
        DownloadFailure { "WrongDigest", DownloadFault::WrongDigest, true },
        DownloadFailure { "ShortBody", DownloadFault::ShortBody, true },
        DownloadFailure { "Stall", DownloadFault::Stall, true },
        DownloadFailure { "Refused", DownloadFault::Refused, false },
        DownloadFailure { "FtpScheme", DownloadFault::FtpScheme, false },
        DownloadFailure { "FileScheme", DownloadFault::FileScheme, false },
        DownloadFailure { "DiskFull", DownloadFault::DiskFull, true }),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(UpdateDownload, EmptyDataFolderFailsWithoutFetching)
{
    const std::string bytes = package(100);
    FakeBackend::Download d;
    d.body = bytes;
    backend.serveDownload("/pkg", d);
    // With no data folder set, the download must fail before any request is made.
    BizSetConfig("appDataPath", "", 0);
    const auto got = net(CB_EV_DOWNLOAD_UPDATE_GET, url("/pkg"), md5Hex(bytes));
    EXPECT_EQ(
        got, (std::vector<Event> { { CB_EV_ERRROR, 0, lastTag(), envelope(-1004, "DownloadUpdate") } }));
    EXPECT_TRUE(sent().empty());
}

// Over TLS the server is verified: without the test CA the download fails and
// leaves nothing, with it the package arrives.
TEST_F(UpdateDownload, HttpsServerIsVerified)
{
    // A sibling of the data folder, so files() never sees the certificate files. It is removed
    // explicitly because TearDown only clears folder_.
    const fs::path tlsDir = folder_.string() + "-tls";
    fs::create_directories(tlsDir);
    const auto tls = makeLoopbackCertificate(tlsDir.string());
    FakeBackend secure(&tls);
    const std::string bytes = package(5000);
    FakeBackend::Download d;
    d.body = bytes;
    secure.serveDownload("/pkg", d);
    const std::string link = secure.baseUrl() + "/pkg";

    // No CA bundle is configured yet, so verifying the server must fail.
    const auto untrusted = net(CB_EV_DOWNLOAD_UPDATE_GET, link, md5Hex(bytes));
    EXPECT_EQ(untrusted,
        (std::vector<Event> { { CB_EV_ERRROR, 0, lastTag(), envelope(-1004, "DownloadUpdate") } }));
    // No old package was written in this test, so an empty folder shows the failed attempt left
    // nothing.
    EXPECT_TRUE(files().empty());

    BizSetConfig("caBundle", tls.certPem.c_str(), 0);
    const auto events = net(CB_EV_DOWNLOAD_UPDATE_GET, link, md5Hex(bytes));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), (Event { CB_EV_DOWNLOAD_UPDATE_GET, 0, lastTag(), target().string() }));
    EXPECT_EQ(readFile(target()), bytes);
    secure.release();
    fs::remove_all(tlsDir);
}

// Two downloads at once never mix their bytes: each writes its own temporary
// file, and the name always holds one whole verified package.
TEST_F(UpdateDownload, ConcurrentDownloadsEachCommitAWholePackage)
{
    // 300000 bytes in 1000-byte blocks keep both transfers running at the same time.
    const std::string bytes = package(300000);
    FakeBackend::Download d;
    d.body = bytes;
    d.block = 1000;
    backend.serveDownload("/pkg", d);
    const std::string link = url("/pkg");
    const std::string md5 = md5Hex(bytes);
    // BizNet is called directly with fixed tags so both downloads start before either is awaited.
    // net() would wait for each in turn.
    BizNet(CB_EV_DOWNLOAD_UPDATE_GET, link.c_str(), md5.c_str(), 7001, onNetEvent);
    BizNet(CB_EV_DOWNLOAD_UPDATE_GET, link.c_str(), md5.c_str(), 7002, onNetEvent);
    for (const int tag : { 7001, 7002 }) {
        const auto events = waitFinal(tag, 20s);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back(), (Event { CB_EV_DOWNLOAD_UPDATE_GET, 0, tag, target().string() }));
    }
    // Both fetch identical bytes, so whichever commits last, the file must be one complete copy.
    EXPECT_EQ(readFile(target()), bytes);
    EXPECT_EQ(files(), std::vector<std::string> { "update.dmg" });
}
