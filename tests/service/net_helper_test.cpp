// The one HTTP primitive against a local backend, and the network probe.
#include "backend/net_helper.h"
#include "fake_backend.h"
#include "held_gate.h"

#include "table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace pellaro;
using namespace std::chrono_literals;
using pellaro::test::FakeBackend;
using pellaro::test::HeldGate;

using pellaro::test::RowName;
using pellaro::test::TableRow;

namespace {

// Connect and total time-outs of 2 s and 3 s keep a failing exchange short; the hang and cancel
// tests start from these bounds and change only the field they test.
NetOptions quickOptions()
{
    NetOptions o;
    o.connectTimeout = 2000ms;
    o.totalTimeout = 3000ms;
    return o;
}

// A loopback port on which nothing listens.
int closedPort()
{
    // Binding to port 0 makes the kernel pick a free loopback port, and getsockname reads which
    // one it picked. The socket is closed without listen(), so nothing accepts on the returned
    // port and a connect to it is refused.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

} // namespace

// One table row: the reply the fake backend sends, and the body and error text that
// netPostWithHeader must return for it.
struct OutcomeRow : TableRow {
    FakeBackend::Reply reply;
    std::string body;
    std::string error;
};

class NetPostOutcomes : public ::testing::TestWithParam<OutcomeRow> { };

// Only status 200 hands the body back. Every other status, including the HTTP successes 201 and
// 204, gives an empty body and the error "StatusCode: N". A 200 with an empty body is still a
// success with an empty error.
TEST_P(NetPostOutcomes, BodyOnlyFor200)
{
    const OutcomeRow &row = GetParam();
    FakeBackend backend;
    backend.script(row.reply);
    const NetReply r = netPostWithHeader(backend.baseUrl() + "/api/x", "{}", nullptr, quickOptions());
    EXPECT_EQ(r.body, row.body);
    EXPECT_EQ(r.error, row.error);
}

INSTANTIATE_TEST_SUITE_P(Rows, NetPostOutcomes,
    ::testing::Values(OutcomeRow { "200 with body", { 200, R"({"errorcode":0})" }, R"({"errorcode":0})", "" },
        OutcomeRow { "200 empty", { 200, "" }, "", "" },
        OutcomeRow { "201", { 201, R"({"errorcode":0})" }, "", "StatusCode: 201" },
        OutcomeRow { "204", { 204, "" }, "", "StatusCode: 204" },
        OutcomeRow { "404", { 404, "not here" }, "", "StatusCode: 404" },
        OutcomeRow { "500", { 500, R"({"errorcode":1})" }, "", "StatusCode: 500" }),
    RowName());

// With no header map, the request must carry the JSON content type. The whole header multimap is
// compared, so any extra header fails the test. The URL's query string is checked apart from the
// path, so it must reach the server unchanged and must not be merged into the body.
TEST(NetPost, SendsExactlyTheQueryBodyAndOneHeaderOfItsOwn)
{
    FakeBackend backend;
    const std::string body = R"({"deviceID":"01AB0C","machineID":"007"})";
    ASSERT_TRUE(netPostWithHeader(backend.baseUrl() + "/api/get_deviceInfo?timestamp=1700000000123&sign=abcd",
        body, nullptr, quickOptions())
                    .ok());
    const auto got = backend.requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].path, "/api/get_deviceInfo");
    EXPECT_EQ(got[0].query, "timestamp=1700000000123&sign=abcd");
    EXPECT_EQ(got[0].body, body);
    // Host and Content-Length belong to HTTP itself; nothing else may appear
    // (no form content type, no "Expect: 100-continue", no "Accept").
    std::multimap<std::string, std::string> expected = {
        { "Host", "127.0.0.1:" + std::to_string(backend.port()) },
        { "Content-Type", "application/json" },
        { "Content-Length", std::to_string(body.size()) },
    };
    EXPECT_EQ(got[0].headers, expected);
}

// A 200000-byte body is large enough that an HTTP client could choose to send "Expect:
// 100-continue". The test checks that no Expect header is sent and that the whole body still
// arrives.
TEST(NetPost, LargeBodyGoesOutWithoutExpectContinue)
{
    FakeBackend backend;
    const std::string body = "{\"a\":\"" + std::string(200000, 'x') + "\"}";
    ASSERT_TRUE(netPostWithHeader(backend.baseUrl() + "/api/big", body, nullptr, quickOptions()).ok());
    const auto got = backend.requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].body, body);
    EXPECT_EQ(got[0].headers.count("Expect"), 0u);
}

// Passing a header map drops the default Content-Type, and only the given headers are added. A
// value that contains CR LF is refused with "invalid header" before anything is sent, so the
// backend still counts one request.
TEST(NetPost, HeaderMapReplacesTheContentTypeAndRefusesLineBreaks)
{
    FakeBackend backend;
    const HeaderMap headers = { { "X-Mark", "one" } };
    ASSERT_TRUE(netPostWithHeader(backend.baseUrl() + "/p", "a=b", &headers, quickOptions()).ok());
    const auto got = backend.requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].headers.count("Content-Type"), 0u);
    ASSERT_EQ(got[0].headers.count("X-Mark"), 1u);
    EXPECT_EQ(got[0].headers.find("X-Mark")->second, "one");

    const HeaderMap injected = { { "X-Mark", "one\r\nX-Evil: 1" } };
    const NetReply r = netPostWithHeader(backend.baseUrl() + "/p", "a=b", &injected, quickOptions());
    EXPECT_EQ(r.error, "invalid header");
    EXPECT_EQ(backend.requests().size(), 1u);
}

// Three failures that never reach a server: a refused connection, a scheme other than http(s), and
// an empty URL. None may leave a body behind.
TEST(NetPost, TransportFailures)
{
    const NetReply refused = netPostWithHeader(
        "http://127.0.0.1:" + std::to_string(closedPort()) + "/api/x", "{}", nullptr, quickOptions());
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.body.empty());

    const NetReply otherScheme = netPostWithHeader("file:///etc/passwd", "{}", nullptr, quickOptions());
    EXPECT_FALSE(otherScheme.ok());
    EXPECT_TRUE(otherScheme.body.empty());

    const NetReply empty = netPostWithHeader("", "{}", nullptr, quickOptions());
    EXPECT_FALSE(empty.ok());
}

// The scripted reply hangs, so only totalTimeout can end the exchange. The upper bound of 2500 ms
// is still below the 3000 ms total time-out from quickOptions, which shows that the 300 ms
// override is the bound that took effect.
TEST(NetPost, HungServerCostsAtMostTheTimeout)
{
    FakeBackend backend;
    backend.script({ 200, "", "application/json", /*hang=*/true });
    NetOptions options = quickOptions();
    options.totalTimeout = 300ms;
    const auto start = std::chrono::steady_clock::now();
    const NetReply r = netPostWithHeader(backend.baseUrl() + "/api/x", "{}", nullptr, options);
    const auto spent = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(r.ok());
    // libcurl's millisecond timers may fire a fraction of a millisecond early.
    EXPECT_GE(spent, 299ms);
    EXPECT_LT(spent, 2500ms); // the time-out plus scheduling slack, far below "forever"
}

// The 20 s total time-out is far above the 10 s the test allows, so only the cancel flag can end
// the call in time. The raiser thread waits until the backend has the request, so the flag
// interrupts an exchange that is already in progress rather than one that has not started.
TEST(NetPost, RaisedCancelFlagEndsAHeldExchange)
{
    FakeBackend backend;
    backend.script({ 200, "", "application/json", /*hang=*/true });
    std::atomic<bool> cancel { false };
    NetOptions options = quickOptions();
    options.totalTimeout = 20000ms;
    options.cancel = &cancel;
    std::thread raiser([&] {
        backend.waitForRequests(1, 5000ms);
        cancel = true;
    });
    const auto start = std::chrono::steady_clock::now();
    const NetReply r = netPostWithHeader(backend.baseUrl() + "/api/x", "{}", nullptr, options);
    // The thread is joined before the assertions, so it never outlives the flag and the backend
    // that it captured by reference.
    raiser.join();
    EXPECT_FALSE(r.ok());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10000ms);
}

// A 5000-byte reply against a 4096-byte cap fails with an error that names the cap, and the part
// already read is thrown away.
TEST(NetPost, ReplyLargerThanTheCapFails)
{
    FakeBackend backend;
    backend.script({ 200, std::string(5000, 'x') });
    NetOptions options = quickOptions();
    options.maxReplyBytes = 4096;
    const NetReply r = netPostWithHeader(backend.baseUrl() + "/api/x", "{}", nullptr, options);
    EXPECT_EQ(r.error, "reply larger than 4096 bytes");
    EXPECT_TRUE(r.body.empty());
}

TEST(NetPost, HttpsPeerIsVerified)
{
    // Adding the process id to the directory name keeps concurrent test runs from sharing
    // certificate files.
    const auto dir = std::filesystem::temp_directory_path() / ("pellaro-tls-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto tls = pellaro::test::makeLoopbackCertificate(dir.string());
    FakeBackend backend(&tls);
    backend.setDefault({ 200, "ok" });

    NetOptions trusted = quickOptions();
    // The test certificate's PEM is passed as the only trusted CA, so verification succeeds
    // against this backend.
    trusted.caBundle = tls.certPem;
    const NetReply good = netPostWithHeader(backend.baseUrl() + "/api/x", "{}", nullptr, trusted);
    EXPECT_EQ(good.error, "");
    EXPECT_EQ(good.body, "ok");

    // The system's store does not know the test certificate: refused, not sent.
    const NetReply untrusted = netPostWithHeader(backend.baseUrl() + "/api/x", "{}", nullptr, quickOptions());
    EXPECT_FALSE(untrusted.ok());
    // A request count that stays at 1 shows that the untrusted handshake failed before any HTTP
    // request reached the backend.
    EXPECT_EQ(backend.requests().size(), 1u);
    std::filesystem::remove_all(dir);
}

TEST(NetworkProbe, LookupResultAndBoundedWait)
{
    // CheckNetwork takes a host, a wait bound, and optionally a resolver and a stop signal.
    // "localhost" resolves through the default resolver, an empty host fails, and a resolver that
    // answers false makes the probe fail.
    EXPECT_TRUE(CheckNetwork("localhost", 5000ms));
    EXPECT_FALSE(CheckNetwork("", 5000ms));
    EXPECT_FALSE(CheckNetwork("anything", 5000ms, [](const std::string &) { return false; }));

    // A resolver that never answers in time: the probe gives up at its bound.
    auto gate = std::make_shared<std::atomic<bool>>(false);
    const auto start = std::chrono::steady_clock::now();
    // The resolver spins until the gate opens, so the probe must give up at its 200 ms bound while
    // the lookup is still running. The gate is a shared_ptr captured by value because the lookup
    // outlives this call. Setting it afterwards lets that lookup finish.
    const bool ok = CheckNetwork("stalled", 200ms, [gate](const std::string &) {
        while (!*gate)
            std::this_thread::sleep_for(5ms);
        return true;
    });
    EXPECT_FALSE(ok);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3000ms);
    *gate = true;
}

// A stopping library does not wait for a lookup, however long its own bound.
TEST(NetworkProbe, EndsAtTheStop)
{
    // The lookup holds until it is released, and the stopper raises the stop signal only once the
    // lookup is held. A false result well before the one-hour bound can therefore come only from
    // the stop.
    auto lookup = HeldGate::make();
    StopSignal stop;
    std::thread stopper([&] {
        if (lookup->waitHeld())
            stop.raise();
    });
    EXPECT_FALSE(CheckNetwork(
        "stalled", 1h,
        [lookup](const std::string &) {
            lookup->hold();
            return true;
        },
        &stop));
    stopper.join();
    // Releasing the held lookup lets its thread return after the probe has already given up on it.
    lookup->release();
    // Once stopped, no lookup starts at all.
    EXPECT_FALSE(CheckNetwork("localhost", 5000ms, systemResolve, &stop));
}
