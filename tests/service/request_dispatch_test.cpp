// BizNet through the public interface against a local backend.
#include <pellaro/biz.h>

#include "fake_backend.h"

#include "event_record.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using pellaro::test::FakeBackend;

namespace {

using Reply = pellaro::test::Event;

// Recorder slot 1 collects what onReply receives. Each test clears it in SetUp, so replies from
// one test never count in another.
pellaro::test::EventRecorder &g_replies = pellaro::test::callbackRecorder<1>();
constexpr CallbackFunc_T onReply = pellaro::test::recordEvent<1>;

// The replies so far, once `count` have come or `bound` has passed.
std::vector<Reply> waitForReplies(std::size_t count, std::chrono::milliseconds bound)
{
    // Blocks until `count` replies have arrived or `bound` has passed, then returns whatever has
    // arrived. With a bound of 0 ms it just takes a snapshot.
    g_replies.waitFor([&](const std::vector<Reply> &replies) { return replies.size() >= count; }, bound);
    return g_replies.events();
}

class GenericPost : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_replies.take();
        BizInit(0);
        // A 500 ms network time-out lets the hanging case in FailuresReplyNetError fail well
        // inside the 5 s wait.
        BizSetConfig("netTimeoutMs", "", 500);
    }
    void TearDown() override { BizFree(); }
    FakeBackend backend;
};

} // namespace

TEST_F(GenericPost, ReplyCarriesTheBodyAndTheCallersTag)
{
    backend.script({ 200, R"({"ok":true})" });
    const std::string url = backend.baseUrl() + "/api/anything";
    BizNet(CB_EV_NET_POST, url.c_str(), R"({"a":1})", 42, onReply);

    // A reply holds the event, msg1, the caller's tag and the data. A successful POST comes back
    // as CB_EV_NET_POST with msg1 1, tag 42 and the server's body.
    EXPECT_EQ(waitForReplies(1, 5s), (std::vector<Reply> { { CB_EV_NET_POST, 1, 42, R"({"ok":true})" } }));
    const auto requests = backend.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/api/anything");
    EXPECT_EQ(requests[0].body, R"({"a":1})");
    const auto type = requests[0].headers.find("Content-Type");
    ASSERT_NE(type, requests[0].headers.end());
    EXPECT_EQ(type->second, "application/json");
}

TEST_F(GenericPost, FailuresReplyNetError)
{
    struct {
        const char *why;
        FakeBackend::Reply reply;
        bool reachable;
    } const cases[] = {
        { "404", { 404, "missing" }, true },
        { "201", { 201, "{}" }, true },
        { "500", { 500, "{}" }, true },
        { "hang past the time-out", { 200, "", "application/json", true }, true },
        { "connection refused", {}, false },
    };
    // Each case gets its own tag, so a late reply from an earlier case cannot match a later one.
    // Port 1 on loopback serves as the unreachable address.
    int tag = 100;
    for (const auto &c : cases) {
        g_replies.take();
        backend.script(c.reply);
        const std::string url
            = c.reachable ? backend.baseUrl() + "/api/x" : std::string("http://127.0.0.1:1/api/x");
        BizNet(CB_EV_NET_POST, url.c_str(), "{}", ++tag, onReply);
        EXPECT_EQ(waitForReplies(1, 5s), (std::vector<Reply> { { CB_EV_ERRROR, 0, tag, "Net error!" } }))
            << c.why;
    }
    // Frees the connection that the hanging case left held.
    backend.release();
}

TEST_F(GenericPost, ReturnsBeforeTheRequestIsAnswered)
{
    backend.script({ 200, "late", "application/json", true });
    const std::string url = backend.baseUrl() + "/api/slow";
    BizNet(CB_EV_NET_POST, url.c_str(), "{}", 1, onReply);
    ASSERT_TRUE(backend.waitForRequests(1, 5s));
    // A 0 ms wait right after the server has the request shows that BizNet returned without
    // waiting for the answer.
    EXPECT_TRUE(waitForReplies(1, 0ms).empty()) << "the caller is not held while the server hangs";
    backend.release();
    EXPECT_EQ(waitForReplies(1, 5s).size(), 1u);
}

TEST_F(GenericPost, KindsWithoutARequestFunctionGetNoReply)
{
    const std::string url = backend.baseUrl() + "/api/x";
    BizNet(CB_EV_DOWNLOAD_UPDATE_ING, url.c_str(), "{}", 5, onReply);
    BizNet(12345, url.c_str(), "{}", 6, onReply);
    // BizFree waits for the request workers. After it, any request or reply these two calls could
    // have produced would already be visible, so empty results mean none was made.
    BizFree(); // waits for the request workers
    EXPECT_TRUE(waitForReplies(1, 0ms).empty());
    EXPECT_TRUE(backend.requests().empty());
}
