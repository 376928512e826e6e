// The dictation connection against a local WebSocket-over-TLS stand-in of the
// service: frames on the wire, partial and final texts, voice modes, failures.
#include "cloud/xunfei_iat_helper.h"

#include "backend/identity_store.h"
#include "ca_file.h"
#include "cloud/signing.h"
#include "core/app_config.h"
#include "core/trace.h"
#include "event_record.h"
#include "fake_iat_server.h"
#include "test_ca.h"
#include "trace_capture.h"
#include "wait.h"

#include <pellaro/biz.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using namespace pellaro;
using namespace pellaro::test;
using fakes::FakeIatServer;
using fakes::TestCa;

namespace {

// Produces deterministic bytes: byte i is seed + i*7 modulo 256, so seed 1 starts 1, 8, 15.
// Different seeds give different chunks, so frames can be told apart by their base64.
std::vector<uint8_t> pcm(std::size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}

// Entries are picked by voiceLangIndex 0 to 4, with code going to "language" and attach to
// "accent". transCode gives the translator's from and to, so index 0 into index 2 reads cn and en.
const char *kLanguages = R"([
    {"attach":"mandarin","code":"zh_cn","name":"中文","transCode":"cn"},
    {"attach":"cantonese","code":"zh_cn","name":"粤语","transCode":"yue"},
    {"attach":"mandarin","code":"en_us","name":"English","transCode":"en"},
    {"attach":"mandarin","code":"ja_jp","name":"日本語","transCode":"ja"},
    {"attach":"mandarin","code":"ru-ru","name":"Русский","transCode":"ru"}])";

class Dictation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ca_.reset(); // one file per name: the old one would remove the new one's
        // The CA file is named after the running test. FailuresEndWithTheConnectionErrorCode calls
        // SetUp again within one test, which is why the old file is reset first.
        ca_ = std::make_unique<CaFile>(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Each SetUp starts a fresh server trusted through caBundle, and startServer also rewrites
        // iatPort.
        startServer(ca_->ca());
        config_.set("iatHost", "127.0.0.1", 0);
        config_.set("iatNicheHost", "localhost", 0);
        config_.set("caBundle", ca_->path(), 0);
        config_.set("languageList", kLanguages, 0);
        // Defaults: index 0 for recognition, index 2 as the translation target, typing mode and
        // punctuation on. Tests change these before start() to pick a row's behaviour.
        config_.set("voiceLangIndex", "", 0);
        config_.set("voiceTransToIndex", "", 2);
        config_.set("voiceMode", "typing", 0);
        config_.set("voicePunctuationSwitch", "on", 0);
        // The def_ set is used on iatHost and the other set on iatNicheHost. The server accepts
        // key-std with secret-std, and the niche key is added in startServer.
        CloudCredentials c;
        c.def_iat_appID = "app-std";
        c.def_iat_apiKey = "key-std";
        c.def_iat_Secret = "secret-std";
        c.iat_appID = "app-niche";
        c.iat_apiKey = "key-niche";
        c.iat_Secret = "secret-niche";
        c.ots_apiKey = "ots";
        c.ocr_apiKey = "ocr";
        identity_.setCredentials(c);
        traces_.reset(); // one trace sink: the old capture would release the new one's
        traces_ = std::make_unique<TraceCapture>();
    }

    void TearDown() override
    {
        // Close comes first so a Conn still running on the worker returns. Then the worker and
        // spawned threads are joined before the trace capture, server and CA files go.
        if (helper_)
            helper_->Close();
        if (worker_.joinable())
            worker_.join();
        for (auto &t : spawned_)
            t.join();
        traces_.reset();
        server_.reset();
        ca_.reset();
    }

    void startServer(const TestCa &ca)
    {
        // The old server is destroyed before a new one is built. Its port goes into the
        // configuration, so the helper always targets the latest server.
        server_.reset();
        server_
            = std::make_unique<FakeIatServer>(ca.serverCertPem(), ca.serverKeyPem(), "key-std", "secret-std");
        // Both key pairs are accepted, so rows on the niche host pass the signature check.
        server_->addCredential("key-niche", "secret-niche");
        config_.set("iatPort", "", server_->port());
    }

    XunfeiHelper::Context context()
    {
        // The context is built at each start(). Timeouts and the translator are read then, so a
        // row that changes them before start() takes effect.
        XunfeiHelper::Context ctx(config_, identity_);
        ctx.cb = events_.fn();
        ctx.usage = &usage_;
        // Work the helper spawns runs on threads kept in spawned_, so tests can join them before
        // checking events or the translation count.
        ctx.spawn = [this](std::function<void()> fn) {
            spawned_.emplace_back(std::move(fn));
            return true;
        };
        ctx.translate = translate_;
        // The monotonic clock reads clockMs_, letting a test move time forward, as
        // DurationIsWholeSecondsFromConnectionToFinalMessage does with 3900 ms.
        ctx.monoClock = [this] {
            return std::chrono::steady_clock::time_point(std::chrono::milliseconds(clockMs_.load()));
        };
        ctx.handshakeTimeout = handshakeTimeout_;
        ctx.idleTimeout = idleTimeout_;
        return ctx;
    }

    // Starts one connection on its own worker, as the audio path does.
    void start()
    {
        // codes_ is cleared per connection, while events_ keeps accumulating unless a test takes
        // from it.
        codes_.clear();
        helper_ = std::make_shared<XunfeiHelper>(context());
        // Conn blocks until the connection ends, and a thread join cannot be bounded, so the
        // promise lets ended() wait with a timeout.
        auto done = std::make_shared<std::promise<void>>();
        finished_ = done->get_future();
        worker_ = std::thread([h = helper_, this, done] {
            h->Conn([this](int32_t code) { codes_.add(code); });
            done->set_value();
        });
    }

    // Connected means CONN_OK reached the code callback passed to Conn.
    bool connected() { return codes_.waitContains(CB_EV_XUNFEI_IAT_CONN_OK); }
    bool ended(std::chrono::milliseconds timeout = 8s)
    {
        return finished_.wait_for(timeout) == std::future_status::ready;
    }

    // A dictation of one chunk: connected, released, its last chunk sent.
    void shortDictation()
    {
        start();
        ASSERT_TRUE(connected());
        // Releasing before the chunk means that chunk goes out as audio, followed by the single
        // closing frame.
        helper_->setClosing();
        EXPECT_EQ(helper_->SendPcmData(pcm(1280, 1)), std::nullopt);
        ASSERT_TRUE(ended());
    }

    std::vector<ChanMsg> usage()
    {
        std::vector<ChanMsg> out;
        // Drains the usage queue, so a second call within the same row sees only newer records.
        while (auto m = usage_.tryPop())
            out.push_back(*m);
        return out;
    }

    bool traced(std::string_view prefix)
    {
        for (const auto &line : traces_->lines())
            if (line.rfind(prefix, 0) == 0)
                return true;
        return false;
    }

    std::unique_ptr<CaFile> ca_;
    std::unique_ptr<FakeIatServer> server_;
    AppConfig config_ { false };
    IdentityStore identity_;
    // The capacity of 10 is what FullUsageQueueDropsTheRecordAfterABoundedWait fills to.
    BoundedQueue<ChanMsg> usage_ { 10 };
    XunfeiHelper::Translator translate_;
    std::chrono::milliseconds handshakeTimeout_ { 5000 };
    std::chrono::milliseconds idleTimeout_ { 10000 };
    // The fake clock starts at 1000 ms and only moves when a test adds to it, so durations are
    // otherwise 0.
    std::atomic<int64_t> clockMs_ { 1000 };

    EventRecorder events_;
    Log<int32_t> codes_;
    std::unique_ptr<TraceCapture> traces_;
    std::shared_ptr<XunfeiHelper> helper_;
    std::thread worker_;
    std::future<void> finished_;
    std::vector<std::thread> spawned_;
};

// Every audio frame carries exactly this encoding and format text.
const std::string kFormat = R"("encoding":"raw","format":"audio/L16;rate=16000")";

// The "status" of every frame, in order.
std::vector<int> statusesOf(const std::vector<std::string> &frames)
{
    // Parsing each frame as JSON means a malformed frame makes the helper throw.
    std::vector<int> out;
    for (const auto &f : frames)
        out.push_back(nlohmann::json::parse(f)["data"]["status"].get<int>());
    return out;
}

} // namespace

TEST_F(Dictation, TypingFromFirstFrameToFinalText)
{
    FakeIatServer::Script script;
    // afterFrame[i] lists the replies sent after frame i. Sn 1 and 2 are appended one after the
    // other. Sn 3 with "rpl" over 1 to 2 replaces both, so the text becomes sn 3's words alone.
    script.afterFrame[0] = { FakeIatServer::result(1, { "今天" }) };
    script.afterFrame[1] = { FakeIatServer::result(2, { "天", "气" }) };
    script.afterFrame[2] = { FakeIatServer::result(3, { "今天天气很好" }, 1, "rpl", { 1, 2 }) };
    // The closing frame draws a status-2 result whose words are appended to the text so far.
    script.onClosingFrame = { FakeIatServer::result(4, { "。" }, 2) };
    server_->setScript(script);

    const auto a = pcm(1280, 1), b = pcm(1280, 2), c = pcm(1280, 3), last = pcm(640, 4);
    start();
    ASSERT_TRUE(connected());
    // isConn is true from CONN_OK until the stream ends, and false after it.
    EXPECT_TRUE(helper_->isConn());
    EXPECT_EQ(helper_->SendPcmData(a), std::nullopt);
    EXPECT_EQ(helper_->SendPcmData(b), std::nullopt);
    EXPECT_EQ(helper_->SendPcmData(c), std::nullopt);
    ASSERT_TRUE(events_.waitContains({ CB_EV_XUNFEI_IAT_DATA_CONTINUE, 0, 0, "今天天气很好" }));
    helper_->setClosing();
    EXPECT_EQ(helper_->SendPcmData(last), std::nullopt);
    ASSERT_TRUE(ended());
    EXPECT_FALSE(helper_->isConn());
    // The stream is over: a late chunk sends nothing and is no error.
    EXPECT_EQ(helper_->SendPcmData(pcm(1280, 5)), std::nullopt);

    const auto sessions = server_->sessions();
    ASSERT_EQ(sessions.size(), 1u);
    const auto &s = sessions[0];
    // The request was signed with the standard key. The Host header is iatHost, the date is 29
    // characters ending in " UTC", and no user-agent header is sent.
    EXPECT_TRUE(s.signatureOk) << s.signatureProblem;
    EXPECT_EQ(s.host, "127.0.0.1");
    EXPECT_EQ(s.date.size(), 29u);
    EXPECT_EQ(s.date.substr(25), " UTC");
    EXPECT_EQ(s.headers.count("user-agent"), 0u);
    EXPECT_EQ(helper_->wsUrl(), "wss://127.0.0.1:" + std::to_string(server_->port()) + s.target);

    // Five frames. The first carries "business" and "common" with the first chunk at status 0,
    // later chunks use status 1, and the closing frame has empty audio and status 2. Each frame
    // ends in a newline.
    ASSERT_EQ(s.frames.size(), 5u);
    EXPECT_EQ(s.frames[0],
        R"({"business":{"accent":"mandarin","domain":"iat","dwa":"wpgs","language":"zh_cn",)"
        R"("nunum":1,"ptt":1,"rlang":"zh-cn","vad_eos":20000},"common":{"app_id":"app-std"},)"
        R"("data":{"audio":")"
            + signing::base64(a) + "\"," + kFormat
            + R"(,"status":0}})"
              "\n");
    EXPECT_EQ(s.frames[1],
        R"({"data":{"audio":")" + signing::base64(b) + "\"," + kFormat
            + R"(,"status":1}})"
              "\n");
    EXPECT_EQ(s.frames[2],
        R"({"data":{"audio":")" + signing::base64(c) + "\"," + kFormat
            + R"(,"status":1}})"
              "\n");
    // Audio captured before the release is sent; then one closing frame.
    EXPECT_EQ(s.frames[3],
        R"({"data":{"audio":")" + signing::base64(last) + "\"," + kFormat
            + R"(,"status":1}})"
              "\n");
    EXPECT_EQ(s.frames[4],
        R"({"data":{"audio":"",)" + kFormat
            + R"(,"status":2}})"
              "\n");

    // Each partial result raises CONTINUE with the whole text so far, and FINISH repeats the final
    // text once.
    EXPECT_EQ(events_.events(),
        (std::vector<Event> {
            { CB_EV_XUNFEI_IAT_CONN_OK, 0, 0, "" },
            { CB_EV_XUNFEI_IAT_DATA_CONTINUE, 0, 0, "今天" },
            { CB_EV_XUNFEI_IAT_DATA_CONTINUE, 0, 0, "今天天气" },
            { CB_EV_XUNFEI_IAT_DATA_CONTINUE, 0, 0, "今天天气很好" },
            { CB_EV_XUNFEI_IAT_DATA_CONTINUE, 0, 0, "今天天气很好。" },
            { CB_EV_XUNFEI_IAT_DATA_FINISH, 0, 0, "今天天气很好。" },
        }));
    // The code callback sees only the connection's milestones, not each partial result.
    EXPECT_EQ(codes_.items(),
        (std::vector<int32_t> {
            CB_EV_XUNFEI_IAT_CONN_ING, CB_EV_XUNFEI_IAT_CONN_OK, CB_EV_XUNFEI_IAT_DATA_FINISH }));
    const auto records = usage();
    // A typing dictation pushes one kind-1 record with an empty key. Duration is 0 because the
    // fake clock never moved.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].ID, 1);
    EXPECT_EQ(records[0].AUData.Key, "");
    EXPECT_EQ(records[0].AUData.Duration, 0);
}

// A usage counter held in a submission leaves its queue full: the dictation
// still ends with its text, and its record is dropped after a bounded wait.
TEST_F(Dictation, FullUsageQueueDropsTheRecordAfterABoundedWait)
{
    FakeIatServer::Script script;
    script.onClosingFrame = { FakeIatServer::result(1, { "x" }, 2) };
    server_->setScript(script);
    // The queue is filled to capacity before the dictation, so the helper finds no room for its
    // record.
    for (std::size_t i = 0; i < usage_.capacity(); ++i)
        ASSERT_TRUE(usage_.tryPush(ChanMsg {}));
    shortDictation();
    EXPECT_EQ(events_.events().back(), (Event { CB_EV_XUNFEI_IAT_DATA_FINISH, 0, 0, "x" }));
    EXPECT_TRUE(traced("usage: the queue stayed full"));
    // Only the records pushed here remain, so the dictation's own record was dropped.
    EXPECT_EQ(usage().size(), usage_.capacity());
}

TEST_F(Dictation, LanguageChoosesEndpointCredentialsAndParameters)
{
    struct Row {
        int index;
        const char *punctuation;
        const char *host;
        const char *appId;
        const char *apiKey;
        const char *accent;
        const char *domain;
        const char *language;
        int ptt;
    };
    // Indices 3 and 4 go to the niche host with the niche credentials, and index 1 switches accent
    // and domain. ptt is 1 only for exactly "on": "ON", "off" and "" all give 0.
    const Row rows[] = {
        { 0, "on", "127.0.0.1", "app-std", "key-std", "mandarin", "iat", "zh_cn", 1 },
        { 1, "off", "127.0.0.1", "app-std", "key-std", "cantonese", "xfime-mianqie", "zh_cn", 0 },
        { 2, "", "127.0.0.1", "app-std", "key-std", "mandarin", "iat", "en_us", 0 },
        { 3, "ON", "localhost", "app-niche", "key-niche", "mandarin", "iat", "ja_jp", 0 },
        { 4, "on", "localhost", "app-niche", "key-niche", "mandarin", "iat", "ru-ru", 1 },
    };
    FakeIatServer::Script script;
    script.onClosingFrame = { FakeIatServer::result(1, { "x" }, 2) };
    server_->setScript(script);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.index);
        config_.set("voiceLangIndex", "", row.index);
        config_.set("voicePunctuationSwitch", row.punctuation, 0);
        shortDictation();
        // The next shortDictation assigns worker_, and assigning to a joinable std::thread calls
        // std::terminate, so it must be joined first.
        worker_.join();
        const auto s = server_->sessions().back();
        EXPECT_TRUE(s.signatureOk) << s.signatureProblem;
        EXPECT_EQ(s.host, row.host);
        // The Authorization header names the chosen apiKey as its username.
        EXPECT_NE(s.authorization.find(std::string("username=\"") + row.apiKey + "\""), std::string::npos);
        ASSERT_EQ(s.frames.size(), 2u);
        const auto first = nlohmann::json::parse(s.frames[0]);
        EXPECT_EQ(first["common"]["app_id"], row.appId);
        EXPECT_EQ(first["business"]["accent"], row.accent);
        EXPECT_EQ(first["business"]["domain"], row.domain);
        EXPECT_EQ(first["business"]["language"], row.language);
        EXPECT_EQ(first["business"]["ptt"], row.ptt);
        EXPECT_EQ(events_.events().back(), (Event { CB_EV_XUNFEI_IAT_DATA_FINISH, 0, 0, "x" }));
    }
}

TEST_F(Dictation, LanguageIndexOutsideTheListOpensNothing)
{
    // Index 5 is past the five entries, so Conn returns without any code and the server sees no
    // connection.
    config_.set("voiceLangIndex", "", 5);
    start();
    ASSERT_TRUE(ended());
    EXPECT_TRUE(codes_.items().empty());
    EXPECT_EQ(server_->connectionCount(), 0u);
}

TEST_F(Dictation, FinalTextByVoiceMode)
{
    struct Row {
        const char *name;
        const char *mode;
        const char *words;
        int transTo;
        bool translator;
        std::optional<Event> final;
        int usageKind; // 0: none
        bool translated;
        bool translationOk = true;
        bool explained = false; // the translator told the failure itself
        std::optional<Event> then = std::nullopt; // after the final event
    };
    // This is the error that follows a failed translation the translator did not report itself.
    const Event otsError { CB_EV_ERRROR, 0, 0, R"({"errorcode":-1000,"target":"ots"})" };
    // A final text of exactly one space finishes empty, while two spaces pass through. Search
    // raises CB_EV_VOICE_SEARCH and a kind-3 record. Trans rows push no record. Without a
    // translator, or with target index 9, the translator is not called and the finish is empty. An
    // unknown mode raises no final event.
    const Row rows[] = {
        { "typing", "typing", "你好", 2, false, Event { CB_EV_XUNFEI_IAT_DATA_FINISH, 0, 0, "你好" }, 1,
            false },
        { "typing one space", "typing", " ", 2, false, Event { CB_EV_XUNFEI_IAT_DATA_FINISH, 0, 0, "" }, 1,
            false },
        { "typing two spaces", "typing", "  ", 2, false, Event { CB_EV_XUNFEI_IAT_DATA_FINISH, 0, 0, "  " },
            1, false },
        { "search", "search", "天气", 2, false, Event { CB_EV_VOICE_SEARCH, 0, 0, "天气" }, 3, false },
        { "trans", "trans", "你好", 2, true, Event { CB_EV_XUNFEI_IAT_OTS_FINISH, 0, 0, "[cn>en]你好" }, 0,
            true },
        { "trans empty", "trans", " ", 2, true, Event { CB_EV_XUNFEI_IAT_OTS_FINISH, 0, 0, "" }, 0, false },
        { "trans failed", "trans", "你好", 2, true, Event { CB_EV_XUNFEI_IAT_OTS_FINISH, 0, 0, "" }, 0, true,
            false, false, otsError },
        { "trans refused, told by the translator", "trans", "你好", 2, true,
            Event { CB_EV_XUNFEI_IAT_OTS_FINISH, 0, 0, "" }, 0, true, false, true },
        { "trans without client", "trans", "你好", 2, false, Event { CB_EV_XUNFEI_IAT_OTS_FINISH, 0, 0, "" },
            0, false },
        { "trans target outside", "trans", "你好", 9, true, Event { CB_EV_XUNFEI_IAT_OTS_FINISH, 0, 0, "" },
            0, false },
        { "unknown mode", "other", "你好", 2, false, std::nullopt, 0, false },
    };
    FakeIatServer::Script script;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        script.onClosingFrame = { FakeIatServer::result(1, { row.words }, 2) };
        server_->setScript(script);
        config_.set("voiceMode", row.mode, 0);
        config_.set("voiceTransToIndex", "", row.transTo);
        std::atomic<int> translations { 0 };
        // The translator is cleared for each row, so rows without one get a null translator.
        translate_ = nullptr;
        if (row.translator) {
            // The fake translator counts its calls and returns "[from>to]text" or a failure
            // carrying the row's explained flag. Duration is 0 because the clock never moves.
            translate_
                = [&translations, ok = row.translationOk, explained = row.explained](const std::string &text,
                      const std::string &from, const std::string &to, int64_t duration, const EventFn &) {
                      ++translations;
                      EXPECT_EQ(duration, 0);
                      return XunfeiHelper::Translation { ok,
                          ok ? "[" + from + ">" + to + "]" + text : "ots net err", explained };
                  };
        }
        // Events accumulate across rows, so only those after this index are compared.
        const std::size_t before = events_.events().size();
        shortDictation();
        worker_.join();
        // The translation runs on a spawned thread. Joining it makes its events and the call count
        // complete before the checks.
        for (auto &t : spawned_)
            t.join();
        spawned_.clear();
        auto all = events_.events();
        std::vector<Event> fresh(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        std::vector<Event> expected { { CB_EV_XUNFEI_IAT_CONN_OK, 0, 0, "" },
            { CB_EV_XUNFEI_IAT_DATA_CONTINUE, 0, 0, row.words } };
        if (row.final)
            expected.push_back(*row.final);
        if (row.then)
            expected.push_back(*row.then);
        EXPECT_EQ(fresh, expected);
        const auto records = usage();
        if (row.usageKind == 0) {
            EXPECT_TRUE(records.empty());
        } else {
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(records[0].ID, row.usageKind);
        }
        EXPECT_EQ(translations.load(), row.translated ? 1 : 0);
    }
}

TEST_F(Dictation, DurationIsWholeSecondsFromConnectionToFinalMessage)
{
    FakeIatServer::Script script;
    script.onClosingFrame = { FakeIatServer::result(1, { "好" }, 2) };
    server_->setScript(script);
    start();
    ASSERT_TRUE(connected());
    // 3900 ms passes between connection and final message, which is recorded as 3 whole seconds,
    // the fraction being dropped.
    clockMs_ += 3900;
    helper_->setClosing();
    EXPECT_EQ(helper_->SendPcmData(pcm(100, 1)), std::nullopt);
    ASSERT_TRUE(ended());
    const auto records = usage();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].AUData.Duration, 3);
}

TEST_F(Dictation, JunkAndErrorMessagesAreSkipped)
{
    FakeIatServer::Script script;
    // These replies are not JSON, an error code, no data, data without a result, and a code given
    // as text. Only the last result adds to the text, and the others produce no event.
    script.afterFrame[0] = { "not json", FakeIatServer::error(10165, "invalid handle"), R"({"code":0})",
        R"({"code":0,"data":{"status":1}})", R"({"code":"0"})", FakeIatServer::result(1, { "好" }) };
    script.onClosingFrame = { FakeIatServer::result(2, { "的" }, 2) };
    server_->setScript(script);
    start();
    ASSERT_TRUE(connected());
    EXPECT_EQ(helper_->SendPcmData(pcm(1280, 1)), std::nullopt);
    ASSERT_TRUE(events_.waitContains({ CB_EV_XUNFEI_IAT_DATA_CONTINUE, 0, 0, "好" }));
    helper_->setClosing();
    EXPECT_EQ(helper_->SendPcmData(pcm(1280, 2)), std::nullopt);
    ASSERT_TRUE(ended());
    EXPECT_EQ(events_.events(),
        (std::vector<Event> { { CB_EV_XUNFEI_IAT_CONN_OK, 0, 0, "" },
            { CB_EV_XUNFEI_IAT_DATA_CONTINUE, 0, 0, "好" }, { CB_EV_XUNFEI_IAT_DATA_CONTINUE, 0, 0, "好的" },
            { CB_EV_XUNFEI_IAT_DATA_FINISH, 0, 0, "好的" } }));
    EXPECT_TRUE(traced("json unmarshal error: "));
}

TEST_F(Dictation, NothingIsSentBeforeTheConnectionAndAnEarlyReleaseStillOpensTheStream)
{
    FakeIatServer::Script script;
    script.onClosingFrame = { FakeIatServer::result(1, { "嗯" }, 2) };
    server_->setScript(script);
    // A helper that never connected takes chunks without sending or failing.
    XunfeiHelper idle(context());
    EXPECT_EQ(idle.SendPcmData(pcm(1280, 1)), std::nullopt); // not connected: nothing, no error

    start();
    ASSERT_TRUE(connected());
    // Released before any audio, the stream still opens with a status-0 frame carrying the
    // parameters and empty audio, then one closing frame.
    helper_->setClosing(); // released before any chunk went out
    EXPECT_EQ(helper_->state(), XunfeiHelper::Closing);
    EXPECT_EQ(helper_->SendPcmData({}), std::nullopt);
    EXPECT_EQ(helper_->SendPcmData({}), std::nullopt); // never a second closing frame
    ASSERT_TRUE(ended());
    const auto frames = server_->sessions().at(0).frames;
    ASSERT_EQ(frames.size(), 2u);
    const auto first = nlohmann::json::parse(frames[0]);
    EXPECT_EQ(first["data"]["status"], 0);
    EXPECT_EQ(first["data"]["audio"], "");
    EXPECT_EQ(first["common"]["app_id"], "app-std");
    EXPECT_EQ(frames[1],
        R"({"data":{"audio":"",)" + kFormat
            + R"(,"status":2}})"
              "\n");
    EXPECT_EQ(events_.events().back(), (Event { CB_EV_XUNFEI_IAT_DATA_FINISH, 0, 0, "嗯" }));
}

TEST_F(Dictation, ServiceEndingTheStreamWhileHeld)
{
    FakeIatServer::Script script;
    // The service ends the stream with status 2 after the first frame, before any release.
    script.afterFrame[0] = { FakeIatServer::result(1, { "停" }, 2) };
    server_->setScript(script);
    start();
    ASSERT_TRUE(connected());
    EXPECT_EQ(helper_->SendPcmData(pcm(1280, 1)), std::nullopt);
    ASSERT_TRUE(ended());
    EXPECT_EQ(events_.events().back(), (Event { CB_EV_XUNFEI_IAT_DATA_FINISH, 0, 0, "停" }));
    // The release's last chunk meets the ended connection: nothing is sent.
    helper_->setClosing();
    EXPECT_EQ(helper_->SendPcmData(pcm(1280, 2)), std::nullopt);
    // Only the first audio frame reached the server.
    EXPECT_EQ(server_->sessions().at(0).frames.size(), 1u);
}

TEST_F(Dictation, ClosedConnectionDeliversNothing)
{
    FakeIatServer::Script script;
    script.afterFrame[0] = { FakeIatServer::result(1, { "第一" }) };
    server_->setScript(script);
    config_.set("voiceMode", "typing", 0);
    start();
    ASSERT_TRUE(connected());
    EXPECT_EQ(helper_->SendPcmData(pcm(1280, 1)), std::nullopt);
    ASSERT_TRUE(events_.waitContains({ CB_EV_XUNFEI_IAT_DATA_CONTINUE, 0, 0, "第一" }));
    // Closing mid-stream ends the worker with CONN_ERR. No FINISH event comes and no usage record
    // is pushed.
    helper_->Close();
    ASSERT_TRUE(ended());
    EXPECT_EQ(events_.events(),
        (std::vector<Event> {
            { CB_EV_XUNFEI_IAT_CONN_OK, 0, 0, "" }, { CB_EV_XUNFEI_IAT_DATA_CONTINUE, 0, 0, "第一" } }));
    EXPECT_EQ(codes_.items().back(), CB_EV_XUNFEI_IAT_CONN_ERR);
    EXPECT_TRUE(usage().empty());
    EXPECT_TRUE(traced("WebSocket Close "));
    EXPECT_TRUE(traced("read message error: "));
    // After the close a chunk is neither sent nor an error.
    EXPECT_EQ(helper_->SendPcmData(pcm(1280, 2)), std::nullopt);
    EXPECT_EQ(server_->sessions().at(0).frames.size(), 1u);
}

TEST_F(Dictation, FailuresEndWithTheConnectionErrorCode)
{
    struct Row {
        const char *name;
        std::function<void()> arrange;
        const char *trace;
    };
    // A CA that is not in caBundle, so the server it signs for is rejected.
    TestCa stranger("Stranger CA");
    // A 401 refusal, a wrong secret and an untrusted certificate each fail the connection. The TLS
    // stall ends at the 300 ms handshake bound. For nobody listening, the acceptor binds a free
    // port and is destroyed when the lambda returns, leaving that port closed.
    const Row rows[] = {
        { "refused upgrade",
            [&] {
                FakeIatServer::Script s;
                s.refuseStatus = 401;
                server_->setScript(s);
            },
            "------ conn StatusCode!=101" },
        { "wrong secret",
            [&] {
                auto c = identity_.credentials();
                c.def_iat_Secret = "not-the-secret";
                identity_.setCredentials(c);
            },
            "------ conn StatusCode!=101" },
        { "untrusted certificate", [&] { startServer(stranger); }, "------ conn err: " },
        { "stall before TLS",
            [&] {
                FakeIatServer::Script s;
                s.stall = FakeIatServer::Script::Stall::BeforeTls;
                server_->setScript(s);
                handshakeTimeout_ = 300ms;
            },
            "------ conn err: handshake timed out" },
        { "nobody listening",
            [&] {
                boost::asio::io_context ioc;
                boost::asio::ip::tcp::acceptor probe(ioc, { boost::asio::ip::make_address("127.0.0.1"), 0 });
                config_.set("iatPort", "", probe.local_endpoint().port());
            },
            "------ conn err: " },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row rebuilds the CA, server, configuration and credentials before arranging its
        // failure, and tears down at its end.
        SetUp();
        row.arrange();
        const auto began = std::chrono::steady_clock::now();
        start();
        ASSERT_TRUE(ended());
        // Every failure must end well within 3 s rather than wait on a longer bound.
        EXPECT_LT(std::chrono::steady_clock::now() - began, 3s);
        worker_.join();
        // A failed connection reports CONN_ING then CONN_ERR only. It raises no event and pushes
        // no usage record.
        EXPECT_EQ(
            codes_.items(), (std::vector<int32_t> { CB_EV_XUNFEI_IAT_CONN_ING, CB_EV_XUNFEI_IAT_CONN_ERR }));
        EXPECT_TRUE(events_.events().empty());
        EXPECT_TRUE(traced(row.trace));
        EXPECT_TRUE(usage().empty());
        TearDown();
        helper_.reset();
        codes_.clear();
        events_.take();
        // The handshake bound is restored for the next row, since context() reads it at start().
        handshakeTimeout_ = 5000ms;
    }
}

TEST_F(Dictation, SilentServerEndsAtTheReadIdleLimit)
{
    FakeIatServer::Script script;
    // The server accepts the upgrade and then says nothing, so only the 400 ms read-idle bound
    // ends the read.
    script.stall = FakeIatServer::Script::Stall::AfterUpgrade;
    server_->setScript(script);
    idleTimeout_ = 400ms;
    const auto began = std::chrono::steady_clock::now();
    start();
    ASSERT_TRUE(connected());
    EXPECT_EQ(helper_->SendPcmData(pcm(1280, 1)), std::nullopt);
    ASSERT_TRUE(ended(3s));
    EXPECT_LT(std::chrono::steady_clock::now() - began, 3s);
    EXPECT_EQ(codes_.items(),
        (std::vector<int32_t> {
            CB_EV_XUNFEI_IAT_CONN_ING, CB_EV_XUNFEI_IAT_CONN_OK, CB_EV_XUNFEI_IAT_CONN_ERR }));
    // A broken connection (not a closed one) ends the dictation with nothing.
    EXPECT_EQ(events_.events(),
        (std::vector<Event> {
            { CB_EV_XUNFEI_IAT_CONN_OK, 0, 0, "" }, { CB_EV_XUNFEI_IAT_DATA_FINISH, 0, 0, "" } }));
    const auto records = usage();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].ID, 1);
    EXPECT_EQ(records[0].AUData.Duration, 0);
    EXPECT_TRUE(traced("read message error: "));
}

TEST_F(Dictation, PeerAnsweringOnlyPingsEndsAtTheFinalResultLimit)
{
    FakeIatServer::Script script;
    script.stall = FakeIatServer::Script::Stall::Mute;
    server_->setScript(script);
    // Pings go out every 200 ms and their answers keep the connection alive:
    // only the limit after the closing frame can end it.  (The idle limit
    // leaves room for a loaded machine to answer late.)
    idleTimeout_ = 400ms;
    // This bound starts only after the closing frame, so it must expire without ending the
    // dictation while audio is still flowing.
    config_.set("iatFinalTimeoutMs", "", 1200);
    start();
    ASSERT_TRUE(connected());
    EXPECT_EQ(helper_->SendPcmData(pcm(1280, 1)), std::nullopt);
    // While the key is held the limit does not run.
    EXPECT_FALSE(ended(1200ms));
    EXPECT_TRUE(helper_->isConn());

    helper_->setClosing();
    const auto closed = std::chrono::steady_clock::now();
    EXPECT_EQ(helper_->SendPcmData({}), std::nullopt);
    ASSERT_TRUE(ended(5s));
    // The end came no earlier than 1200 ms after the release.
    EXPECT_GE(std::chrono::steady_clock::now() - closed, 1200ms);
    EXPECT_FALSE(helper_->isConn());

    const auto sessions = server_->sessions();
    ASSERT_EQ(sessions.size(), 1u);
    // At least three answered pings show the idle bound alone could not have ended it.
    EXPECT_GE(sessions[0].pings, 3u) << "the peer was alive and answering";
    // Only the opening audio frame and the closing frame were sent.
    EXPECT_EQ(statusesOf(sessions[0].frames), (std::vector<int> { 0, 2 }));
    // It ends as a broken connection does, and nothing comes after that.
    EXPECT_EQ(codes_.items(),
        (std::vector<int32_t> {
            CB_EV_XUNFEI_IAT_CONN_ING, CB_EV_XUNFEI_IAT_CONN_OK, CB_EV_XUNFEI_IAT_CONN_ERR }));
    EXPECT_EQ(events_.events(),
        (std::vector<Event> {
            { CB_EV_XUNFEI_IAT_CONN_OK, 0, 0, "" }, { CB_EV_XUNFEI_IAT_DATA_FINISH, 0, 0, "" } }));
    const auto records = usage();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].ID, 1);
    EXPECT_EQ(records[0].AUData.Duration, 0);
    EXPECT_TRUE(traced("read message error: time limit reached"));
}

TEST_F(Dictation, FinalMessageEndsTheDictationWithOrWithoutAResult)
{
    struct Row {
        const char *name;
        std::vector<std::string> partials; // after the first frame
        std::string final;
        std::vector<Event> events; // after CB_EV_XUNFEI_IAT_CONN_OK
    };
    // A status-2 message with no result still ends the dictation with the text gathered so far.
    const std::string bareFinal = R"({"code":0,"message":"success","sid":"iat000003","data":{"status":2}})";
    const Row rows[] = {
        { "with a result", { FakeIatServer::result(1, { "你好" }) }, FakeIatServer::result(2, { "。" }, 2),
            { { CB_EV_XUNFEI_IAT_DATA_CONTINUE, 0, 0, "你好" },
                { CB_EV_XUNFEI_IAT_DATA_CONTINUE, 0, 0, "你好。" },
                { CB_EV_XUNFEI_IAT_DATA_FINISH, 0, 0, "你好。" } } },
        // Ignoring it would lose what the user said: the text so far is final.
        { "without a result", { FakeIatServer::result(1, { "你好" }) }, bareFinal,
            { { CB_EV_XUNFEI_IAT_DATA_CONTINUE, 0, 0, "你好" },
                { CB_EV_XUNFEI_IAT_DATA_FINISH, 0, 0, "你好" } } },
        { "without a result or any text", {}, bareFinal, { { CB_EV_XUNFEI_IAT_DATA_FINISH, 0, 0, "" } } },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FakeIatServer::Script script;
        script.afterFrame[0] = row.partials;
        script.onClosingFrame = { row.final };
        server_->setScript(script);
        events_.take();
        start();
        ASSERT_TRUE(connected());
        EXPECT_EQ(helper_->SendPcmData(pcm(1280, 1)), std::nullopt);
        // Waiting for the first partial keeps it from racing the release.
        if (!row.partials.empty()) {
            ASSERT_TRUE(events_.waitContains(row.events.front()));
        }
        helper_->setClosing();
        EXPECT_EQ(helper_->SendPcmData({}), std::nullopt);
        ASSERT_TRUE(ended());
        worker_.join();
        std::vector<Event> expected { { CB_EV_XUNFEI_IAT_CONN_OK, 0, 0, "" } };
        expected.insert(expected.end(), row.events.begin(), row.events.end());
        EXPECT_EQ(events_.events(), expected);
        EXPECT_EQ(codes_.items(),
            (std::vector<int32_t> {
                CB_EV_XUNFEI_IAT_CONN_ING, CB_EV_XUNFEI_IAT_CONN_OK, CB_EV_XUNFEI_IAT_DATA_FINISH }));
        // Every ending by a final message pushes one usage record, even when the text is empty.
        EXPECT_EQ(usage().size(), 1u);
    }
}
