// The usage counter: its records and submission body, the submission against
// a local backend, the worker's ticks, and the producers' bounded waits.
#include "backend/ai_use_count.h"
#include "core/trace.h"
#include "event_record.h"
#include "fake_backend.h"
#include "held_gate.h"
#include "library/service.h"
#include "trace_capture.h"
#include "wait.h"

#include <pellaro/biz.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <regex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using namespace pellaro;
using pellaro::test::FakeBackend;

namespace {

// The device and token appear verbatim as "deviceID" and "userToken" in the expected bodies below,
// so changing either means changing those strings too.
const std::string kDevice = "01AB0C";
const std::string kToken = "tok-0";
// Both worker periods default to kPeriod in start(), and every sleep in these tests is a multiple
// of it; for example, 4 * kPeriod is 200 ms.
constexpr auto kPeriod = 50ms;

using pellaro::test::Event;
using pellaro::test::EventRecorder;
using pellaro::test::waitUntil;

// Trace lines from construction on, counted by how they start.
class Traces {
public:
    // Matches by prefix only: rfind(prefix, 0) looks for prefix starting at position 0, so "params
    // {...}" counts for "params " but "x params" does not. Each call reads a fresh copy of the
    // captured lines.
    std::size_t count(std::string_view prefix) const
    {
        const auto lines = capture_.lines();
        return static_cast<std::size_t>(std::count_if(
            lines.begin(), lines.end(), [&](const std::string &l) { return l.rfind(prefix, 0) == 0; }));
    }
    std::vector<std::string> lines() const { return capture_.lines(); }

private:
    pellaro::test::TraceCapture capture_;
};

// The events so far, once `count` of them arrived (or `bound` passed).
std::vector<Event> waitForCount(
    const EventRecorder &events, std::size_t count, std::chrono::milliseconds bound)
{
    // The result of waitFor is ignored. The caller checks the size itself, so a timeout still
    // returns whatever did arrive, and the following ASSERT_EQ on the size reports the shortfall.
    events.waitFor([&](const std::vector<Event> &all) { return all.size() >= count; }, bound);
    return events.events();
}

// Builds one usage message whose ID is the kind. The body tests show kinds 1 to 5 each feed one
// list, while 7 feeds none. Duration defaults to 0 and the key to empty.
ChanMsg use(int kind, int64_t duration = 0, std::string key = {})
{
    ChanMsg msg;
    msg.ID = kind;
    msg.AUData.Duration = duration;
    msg.AUData.Key = std::move(key);
    return msg;
}

} // namespace

// ---- Records and the submission body. ----

TEST(UsageBody, OneTypingAndTwoOcrTranslations)
{
    UsageLists lists;
    lists.record(use(1, 7));
    lists.record(use(4, 9)); // an OCR translation counts without its duration
    lists.record(use(4));
    lists.record(use(7, 3)); // unknown kind: nothing
    // Kind 1 with duration 7 becomes {"duration":7,"key":""} in voiceWordsList and aiVoiceWords 1.
    // The two kind-4 records make aiOcrTrans 2 and two zero-duration items, even though one
    // carried 9. Kind 7 changes no count or list.
    EXPECT_EQ(postParams(kDevice, kToken, lists),
        R"({"deviceID":"01AB0C","userToken":"tok-0","aiSource":0,"aiVoiceWords":1,"aiVoiceTrans":0,)"
        R"("aiVoiceSearch":0,"aiOcrTrans":2,"aiSelectionTrans":0,"voiceWordsList":[{"duration":7,"key":""}],)"
        R"("voiceTransList":[],"voiceSearchList":[],"ocrTransList":[{"duration":0,"key":""},{"duration":0,"key":""}],)"
        R"("selectionTransList":[],"visitAppList":[]})");
}

TEST(UsageBody, EmptyListsAreEmptyArraysAndTextsAreEscaped)
{
    UsageLists lists;
    EXPECT_TRUE(lists.empty());
    // Quotes and backslashes in the device and token are escaped in the JSON. An empty UsageLists
    // still writes every count as 0 and every list as [].
    EXPECT_EQ(postParams("a\"b", "c\\d", lists),
        R"({"deviceID":"a\"b","userToken":"c\\d","aiSource":0,"aiVoiceWords":0,"aiVoiceTrans":0,)"
        R"("aiVoiceSearch":0,"aiOcrTrans":0,"aiSelectionTrans":0,"voiceWordsList":[],"voiceTransList":[],)"
        R"("voiceSearchList":[],"ocrTransList":[],"selectionTransList":[],"visitAppList":[]})");
}

TEST(UsageBody, FullListDropsNewItemsWithOneWarning)
{
    Traces traces;
    UsageLists lists;
    // kMaxItems + 5 kind-2 uses go into voiceTrans. Only kMaxItems are kept, the five extras are
    // dropped, and a single trace line is written for all of them.
    for (std::size_t i = 0; i < UsageLists::kMaxItems + 5; ++i)
        lists.record(use(2, 1));
    // This is recorded after voiceTrans is full and still lands, so one full list does not block
    // the others.
    lists.record(use(5));
    EXPECT_EQ(lists.voiceTrans().size(), UsageLists::kMaxItems);
    EXPECT_EQ(lists.selectionTrans().size(), 1u);
    EXPECT_EQ(traces.count("usage: the voice translation list is full"), 1u);

    // Emptied by an accepted submission, the list fills and warns again.
    lists.clear();
    EXPECT_TRUE(lists.empty());
    // clear() also re-arms the warning: filling to kMaxItems + 1 again brings the trace count from
    // 1 to 2.
    for (std::size_t i = 0; i < UsageLists::kMaxItems + 1; ++i)
        lists.record(use(2, 1));
    EXPECT_EQ(traces.count("usage: the voice translation list is full"), 2u);
}

// ---- One submission against the local backend. ----

namespace {

// One scripted backend reply per row. accepted is what SubmitUserConsumedAI must return, gold and
// silver are the expected event values, and trace, when set, must be traced exactly once.
struct SubmitRow {
    const char *name;
    FakeBackend::Reply reply;
    bool accepted;
    int64_t gold = 0;
    int64_t silver = 0;
    const char *trace = nullptr; // a line that starts so
};
// Printing only the row's name keeps gtest's parameter output short in failure messages.
std::ostream &operator<<(std::ostream &os, const SubmitRow &row)
{
    return os << row.name;
}

class Submission : public ::testing::TestWithParam<SubmitRow> {
protected:
    void SetUp() override
    {
        // Text settings take the value in the second argument and numeric ones in the third, with
        // the other left "" or 0. The sign "qwer" set here reappears in the query checked below.
        service.config().set("backendBaseUrl", backend.baseUrl(), 0);
        service.config().set("backendSign", "qwer", 0);
        service.config().set("netTimeoutMs", "", 3000);
        service.aiUseCount().cb.set(events.fn());
    }
    FakeBackend backend;
    // Members are destroyed in reverse order, so service goes before backend and never outlives
    // the server it talks to.
    Service service { false };
    EventRecorder events;
};

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

} // namespace

TEST_P(Submission, RepliesWithBothCoinsBecomeEvent10040)
{
    const SubmitRow &row = GetParam();
    Traces traces;
    backend.script(row.reply);
    // A short body is passed in as is. The request check below expects it byte for byte, so
    // SubmitUserConsumedAI sends what it is given without rebuilding it.
    const std::string body = R"({"deviceID":"01AB0C","userToken":"tok-0","aiSource":0})";
    EXPECT_EQ(service.aiUseCount().SubmitUserConsumedAI(body), row.accepted);

    const auto requests = backend.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/api/submit_userConsumedAI");
    // The query must be exactly a 13-digit timestamp followed by the configured sign, with nothing
    // else.
    EXPECT_TRUE(std::regex_match(requests[0].query, std::regex("timestamp=[0-9]{13}&sign=qwer")));
    EXPECT_EQ(requests[0].body, body);
    const auto type = requests[0].headers.find("Content-Type");
    ASSERT_NE(type, requests[0].headers.end());
    EXPECT_EQ(type->second, "application/json");

    // take() empties the recorder. An accepted reply yields exactly one event carrying gold,
    // silver and the raw reply body, and a refused one yields none.
    const auto got = events.take();
    if (row.accepted) {
        EXPECT_EQ(got,
            (std::vector<Event> {
                { CB_EV_SUBMIT_USER_CONSUMED_AI_POST, row.gold, row.silver, row.reply.body } }));
    } else {
        EXPECT_TRUE(got.empty());
    }
    if (row.trace != nullptr) {
        EXPECT_EQ(traces.count(row.trace), 1u);
    }
}

// CutTowardZero: 12.9 gives 12 and -0.5 gives 0, and errorcode 1 is still accepted. Values of
// 1e30, and any beyond int64, pin to kMax or kMin. A missing, string or null coin is refused
// without a named trace. Non-JSON and non-object bodies trace the unmarshal line, and status 500
// is refused even with valid coins.
INSTANTIATE_TEST_SUITE_P(Usage, Submission,
    ::testing::Values(SubmitRow { "CutTowardZero",
                          { 200, R"({"errorcode":1,"goldCoin":12.9,"silverCoin":-0.5})" }, true, 12, 0 },
        SubmitRow { "WithNotice",
            { 200, R"({"errorcode":0,"goldCoin":5,"silverCoin":7,"notifications":[{"msg":"hello"}]})" }, true,
            5, 7 },
        SubmitRow {
            "HugeBalancesSaturate", { 200, R"({"goldCoin":1e30,"silverCoin":-1e30})" }, true, kMax, kMin },
        SubmitRow { "BeyondSignedSaturates",
            { 200, R"({"goldCoin":18446744073709551615,"silverCoin":-9223372036854775808})" }, true, kMax,
            kMin },
        SubmitRow { "NoSilver", { 200, R"({"goldCoin":1})" }, false },
        SubmitRow { "SilverNotANumber", { 200, R"({"goldCoin":1,"silverCoin":"2"})" }, false },
        SubmitRow { "GoldNull", { 200, R"({"goldCoin":null,"silverCoin":2})" }, false },
        SubmitRow { "NotJson", { 200, "<html>" }, false, 0, 0, "coin Unmarshal error:" },
        SubmitRow { "NotAnObject", { 200, "[1]" }, false, 0, 0, "coin Unmarshal error:" },
        SubmitRow { "Status500", { 500, R"({"goldCoin":1,"silverCoin":2})" }, false, 0, 0,
            "SubmitUserConsumedAI net error!" }),
    [](const auto &rowInfo) { return std::string(rowInfo.param.name); });

// ---- The worker in a library started through the C interface. ----

namespace {

// onEvent is a plain C callback, so it reaches the recorder through this global. start() empties
// it with take() so events from an earlier test do not carry over.
EventRecorder &g_events = pellaro::test::callbackRecorder<1>();

// The balance is pushed back as an int. Values outside int range are pinned rather than wrapped,
// so kMax becomes the int maximum.
int clampToInt(int64_t value)
{
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Does with CB_EV_SUBMIT_USER_CONSUMED_AI_POST what the application does: pushes the new balance back.
void onEvent(int event, int64_t msg1, int64_t msg2, char *data)
{
    // The balance is pushed into the configuration before the event is recorded. The test still
    // polls coinsAvailable with waitUntil rather than relying on that order.
    if (event == CB_EV_SUBMIT_USER_CONSUMED_AI_POST) {
        BizSetConfig("goldCoin", "", clampToInt(msg1));
        BizSetConfig("silverCoin", "", clampToInt(msg2));
    }
    g_events.add(event, msg1, msg2, data);
}

class UsageWorker : public ::testing::Test {
protected:
    // Empties g_events, starts the library with the given worker periods, then registers onEvent
    // and the backend settings through the C interface. Both periods default to kPeriod.
    void start(bool debug = false, AiUseCount::Periods periods = { kPeriod, kPeriod })
    {
        g_events.take();
        // The lambda configures the Service inside startLibrary. An ASSERT failure here returns
        // only from start(), so a caller that goes on afterwards still runs against a library that
        // did not start.
        ASSERT_TRUE(Service::startLibrary(debug, [&](Service &s) {
            s.aiUseCount().setPeriods(periods);
            // No device is connected: the retry tick has nothing to do.
            s.aiUseCount().hooks().networkUp = [] { return false; };
        }));
        BizRegCallback(onEvent);
        BizSetConfig("backendBaseUrl", backend.baseUrl().c_str(), 0);
        BizSetConfig("backendSign", "qwer", 0);
        BizSetConfig("netTimeoutMs", "", 5000);
    }
    void TearDown() override
    {
        backend.release();
        // ClosingWithRecordsPendingEndsWithoutASubmission calls BizFree itself, so for that test
        // this is a second BizFree on a library already freed.
        BizFree();
    }
    static Service &library() { return *Service::current(); }
    // Waits until the worker has taken every queued message (and so recorded
    // it before its next tick).
    static void drained()
    {
        // waitUntil returns false on its own timeout, which fails the assertion instead of hanging
        // the test.
        ASSERT_TRUE(waitUntil([] { return library().aiUseCount().ch_ai_use_msg.size() == 0; }));
    }

    FakeBackend backend;
};

// One item per kind 1 to 5 plus a single visit_app entry. Kind 4's duration of 5 becomes 0, and
// kind 7 adds nothing. The "not JSON" and "open_app" calls leave visitAppList at one item.
const std::string kEveryProducer
    = R"({"deviceID":"01AB0C","userToken":"tok-0","aiSource":0,"aiVoiceWords":1,"aiVoiceTrans":1,)"
      R"("aiVoiceSearch":1,"aiOcrTrans":1,"aiSelectionTrans":1,"voiceWordsList":[{"duration":7,"key":""}],)"
      R"("voiceTransList":[{"duration":4,"key":""}],"voiceSearchList":[{"duration":2,"key":""}],)"
      R"("ocrTransList":[{"duration":0,"key":""}],"selectionTransList":[{"duration":0,"key":""}],)"
      R"("visitAppList":[{"appID":12,"appSource":2,"duration":0}]})";

} // namespace

TEST_F(UsageWorker, EveryProducerLandsInTheNextSubmissionAndTheCoinsComeBack)
{
    Traces traces;
    start();
    // The device is known but no user yet: records are kept, nothing is sent.
    library().identity().setAuthorised(kDevice, "");
    AiUseCount &counter = library().aiUseCount();
    EXPECT_TRUE(counter.post(use(1, 7), AiUseCount::kWorkerWait)); // dictation, typing
    EXPECT_TRUE(counter.post(use(2, 4), AiUseCount::kWorkerWait)); // translation of a dictation
    EXPECT_TRUE(counter.post(use(3, 2), AiUseCount::kWorkerWait)); // dictation, search
    EXPECT_TRUE(counter.post(use(4, 5), AiUseCount::kWorkerWait)); // OCR translation
    EXPECT_TRUE(counter.post(use(5), AiUseCount::kWorkerWait)); // word selection
    EXPECT_TRUE(counter.post(use(7, 1), AiUseCount::kWorkerWait)); // unknown kind
    BizUseInc("visit_app", R"({"appID":12,"appSource":2,"duration":0})");
    BizUseInc("visit_app", "not JSON");
    BizUseInc("open_app", R"({"appID":13})");
    drained();
    // Four periods pass with records held and no user token, so the gate keeps everything and no
    // request goes out.
    std::this_thread::sleep_for(4 * kPeriod);
    EXPECT_TRUE(backend.requests().empty());

    backend.script(
        { 200, R"({"errorcode":0,"goldCoin":12.9,"silverCoin":-0.5,"notifications":[{"msg":"hi"}]})" });
    // Nothing has pushed a balance back yet, so the gates see no coins.
    EXPECT_FALSE(library().config().coinsAvailable());
    library().identity().setUserToken(kToken);
    // Setting the token alone opens the gate, and the next submission tick sends the whole backlog
    // in one body.
    ASSERT_TRUE(backend.waitForRequests(1, 5s));
    EXPECT_EQ(backend.requests()[0].body, kEveryProducer);

    const auto events = waitForCount(g_events, 1, 5s);
    ASSERT_EQ(events.size(), 1u);
    // Gold 12.9 is cut to 12 and silver -0.5 to 0, the same as in the CutTowardZero row. The raw
    // reply travels as the event's data.
    EXPECT_EQ(events[0],
        (Event { CB_EV_SUBMIT_USER_CONSUMED_AI_POST, 12, 0,
            R"({"errorcode":0,"goldCoin":12.9,"silverCoin":-0.5,"notifications":[{"msg":"hi"}]})" }));
    // The gates read the balance the application pushed back.
    EXPECT_TRUE(waitUntil([] { return library().config().coinsAvailable(); }));
    EXPECT_EQ(library().config().snapshot().GoldCoin, 12);

    // Accepted: the lists start again, and an idle period sends nothing.
    std::this_thread::sleep_for(4 * kPeriod);
    // The lists were cleared by the accepted reply, so four more periods add no second request.
    EXPECT_EQ(backend.requests().size(), 1u);
    // " not use!" is what a tick with nothing to submit traces.
    EXPECT_GE(traces.count(" not use!"), 1u);
    // The trace of the body masks the token.
    EXPECT_GE(traces.count("params "), 1u);
    // No captured line, including the "params " trace of the body, may contain the token's text.
    for (const auto &line : traces.lines())
        EXPECT_EQ(line.find(kToken), std::string::npos) << line;
}

TEST_F(UsageWorker, ReplyWithoutSilverResendsTheItemsWithNewOnes)
{
    start();
    library().identity().setAuthorised(kDevice, "");
    AiUseCount &counter = library().aiUseCount();
    // One kind-1 record is queued before the token is set, so it is in the first submission.
    ASSERT_TRUE(counter.post(use(1, 3), AiUseCount::kWorkerWait));
    drained();
    // Every reply lacks silverCoin, so each submission is refused and its items stay for the next
    // tick.
    backend.setDefault({ 200, R"({"goldCoin":1})" });
    library().identity().setUserToken(kToken);
    ASSERT_TRUE(backend.waitForRequests(1, 5s));
    // Kind 3 is posted only after the first request, so it can appear only in a later one.
    ASSERT_TRUE(counter.post(use(3, 6), AiUseCount::kWorkerWait));

    // Every submission holds the first use until one is accepted; the first
    // that holds the new use holds both.
    auto holdsNew = [](const FakeBackend::Recorded &r) {
        // holdsNew matches a request whose body carries the kind-3 record (duration 6).
        return r.body.find(R"("voiceSearchList":[{"duration":6,"key":""}])") != std::string::npos;
    };
    ASSERT_TRUE(waitUntil([&] {
        const auto requests = backend.requests();
        return std::any_of(requests.begin(), requests.end(), holdsNew);
    }));
    // Each request, before and after the new record joined, still carries the first kind-1 item
    // with duration 3.
    for (const auto &r : backend.requests())
        EXPECT_NE(r.body.find(R"("voiceWordsList":[{"duration":3,"key":""}])"), std::string::npos) << r.body;
    // Refused replies raise no event.
    EXPECT_TRUE(g_events.take().empty());
}

TEST_F(UsageWorker, NothingUsedSendsNothing)
{
    Traces traces;
    start();
    library().identity().setAuthorised(kDevice, kToken);
    // Two ticks have passed (however slowly a loaded machine runs them) and
    // neither sent anything.
    ASSERT_TRUE(waitUntil([&] { return traces.count(" not use!") >= 2u; }));
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(UsageWorker, BizUseIncWithTheQueueFullReturnsWithinItsBound)
{
    Traces traces;
    start();
    library().identity().setAuthorised(kDevice, kToken);
    // The worker is held in a submission that the backend does not answer.
    backend.setDefault({ 200, "", "application/json", /*hang=*/true });
    ASSERT_TRUE(library().aiUseCount().post(use(1, 1), AiUseCount::kWorkerWait));
    ASSERT_TRUE(backend.waitForRequests(1, 5s));
    // With the worker held, kQueueSize zero-wait posts all fit, and the next producer finds the
    // queue full.
    for (std::size_t i = 0; i < AiUseCount::kQueueSize; ++i)
        ASSERT_TRUE(library().aiUseCount().post(use(1, 1), 0ms));

    const auto before = std::chrono::steady_clock::now();
    // BizUseInc waits about kGuiWait for room, then drops the record with one trace line.
    BizUseInc("visit_app", R"({"appID":1,"appSource":1,"duration":0})");
    const auto waited = std::chrono::steady_clock::now() - before;
    // The 5 ms allowance lets timer granularity end the wait slightly before kGuiWait.
    EXPECT_GE(waited, AiUseCount::kGuiWait - 5ms);
    EXPECT_LT(waited, 2s) << "the GUI thread is held";
    EXPECT_EQ(traces.count("usage: the queue stayed full"), 1u);
    // The queue is still exactly full, so the visit_app record was dropped, not queued.
    EXPECT_EQ(library().aiUseCount().ch_ai_use_msg.size(), AiUseCount::kQueueSize);
}

TEST_F(UsageWorker, ClosingWithRecordsPendingEndsWithoutASubmission)
{
    Traces traces;
    // The second period is an hour, so no submission tick comes before BizFree, even with records
    // pending and a user set.
    start(false, { kPeriod, 1h });
    library().identity().setAuthorised(kDevice, kToken);
    ASSERT_TRUE(library().aiUseCount().post(use(1, 3), AiUseCount::kWorkerWait));
    drained();
    BizFree();
    EXPECT_TRUE(backend.requests().empty());
    // The worker ends by tracing that its queue closed, exactly once.
    EXPECT_EQ(traces.count("aiuse ch_ai_use_type closed."), 1u);
}

// Records accumulate and nothing is sent while the library may not submit.
struct GateRow {
    // The first row is in debug mode with full credentials. The other two each lack one of device
    // or token.
    const char *name;
    bool debug;
    std::string device;
    std::string token;
};
std::ostream &operator<<(std::ostream &os, const GateRow &row)
{
    return os << row.name;
}
class UsageGate : public UsageWorker, public ::testing::WithParamInterface<GateRow> { };

TEST_P(UsageGate, RecordsAreKeptAndNothingIsSent)
{
    const GateRow &row = GetParam();
    start(row.debug);
    library().identity().setAuthorised(row.device, row.token);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(library().aiUseCount().post(use(1, i), AiUseCount::kWorkerWait));
    drained();
    // Six periods with three queued records and the gate shut still produce no request.
    std::this_thread::sleep_for(6 * kPeriod);
    EXPECT_TRUE(backend.requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Usage, UsageGate,
    ::testing::Values(GateRow { "DebugMode", true, kDevice, kToken },
        GateRow { "NoUserToken", false, kDevice, "" }, GateRow { "NoDevice", false, "", kToken }),
    [](const auto &rowInfo) { return std::string(rowInfo.param.name); });

// ---- The device information retry. ----

namespace {

// The four conditions of the retry tick, each one flipped in turn.
struct RetryRow {
    // The defaults are the state in which the retry may run: not answered, no credentials, the
    // known serial and a live network. Each row flips one of them.
    const char *name;
    bool answered = false;
    bool credentials = false;
    std::string serial = kDevice;
    bool network = true;
    // probed is whether networkUp was called at all. starts is how many times startDeviceInfo was
    // called.
    bool probed; // the probe ran at least once
    int starts; // device information requests started
};
std::ostream &operator<<(std::ostream &os, const RetryRow &row)
{
    return os << row.name;
}
class RetryTick : public ::testing::TestWithParam<RetryRow> { };

} // namespace

TEST_P(RetryTick, StartsTheRequestOnlyWhenAllConditionsHoldAndThenStops)
{
    const RetryRow &row = GetParam();
    Service service(false);
    std::atomic<int> probes { 0 }, starts { 0 };
    AiUseCount &counter = service.aiUseCount();
    counter.setPeriods({ kPeriod, 1h });
    auto &hooks = counter.hooks();
    // The hooks replace the tick's checks with the row's values, and count probes and starts.
    hooks.authAnswered = [&] { return row.answered; };
    hooks.credentialsPresent = [&] { return row.credentials; };
    hooks.deviceSerial = [&] { return row.serial; };
    hooks.networkUp = [&] {
        ++probes;
        return row.network;
    };
    // The serial handed on must be the one deviceSerial returned.
    hooks.startDeviceInfo = [&](std::string serial, EventFn) {
        EXPECT_EQ(serial, kDevice);
        ++starts;
    };
    service.start();
    // Eight retry periods run, while the second period of an hour keeps submissions out.
    std::this_thread::sleep_for(8 * kPeriod);
    service.stop(3s);
    EXPECT_EQ(probes > 0, row.probed);
    EXPECT_EQ(starts, row.starts);
    if (row.starts == 1) {
        // After one start, later ticks do not even probe, so exactly one probe ran.
        EXPECT_EQ(probes, 1) << "the retry stops once it has started a request";
    }
}

// Rows with answered, credentials or no serial have probed false, so those checks come before the
// network probe. ProbeFails probes but never starts.
INSTANTIATE_TEST_SUITE_P(Usage, RetryTick,
    ::testing::Values(RetryRow { "AllHold", false, false, kDevice, true, true, 1 },
        RetryRow { "AuthAnswered", true, false, kDevice, true, false, 0 },
        RetryRow { "CredentialsPresent", false, true, kDevice, true, false, 0 },
        RetryRow { "NoSerial", false, false, "", true, false, 0 },
        RetryRow { "ProbeFails", false, false, kDevice, false, true, 0 }),
    [](const auto &rowInfo) { return std::string(rowInfo.param.name); });

// The retry's network probe ends at the library's stop, whatever its own bound.
TEST(RetryTickProbe, EndsAtTheStop)
{
    Service service(false);
    // The resolver blocks in hold() until release(), standing in for a lookup that does not
    // return.
    auto lookup = pellaro::test::HeldGate::make();
    service.setHostResolver([lookup](const std::string &) {
        lookup->hold();
        return true;
    });
    service.config().set("probeHost", "probe.invalid", 0);
    // An hour-long connect bound means only the stop can end the probe within the test.
    service.config().set("netConnectTimeoutMs", "", 3600000); // an hour
    std::atomic<int> starts { 0 };
    AiUseCount &counter = service.aiUseCount();
    counter.setPeriods({ kPeriod, 1h });
    counter.hooks().deviceSerial = [] { return kDevice; };
    counter.hooks().startDeviceInfo = [&](std::string, EventFn) { ++starts; };
    service.start();
    ASSERT_TRUE(lookup->waitHeld());
    // stop(3s) must report success while the lookup is still held.
    EXPECT_TRUE(service.stop(3s)) << "the probe outlived the stop";
    // release() lets the blocked resolver thread return once the stop has been checked.
    lookup->release();
    EXPECT_EQ(starts, 0);
}

TEST(RetryTickAgainstTheBackend, OneRequestEvenWhenItFails)
{
    FakeBackend backend;
    // Every request fails with 404, so the device information request fails.
    backend.setDefault({ 404, "{}" });
    Service service(false);
    service.config().set("backendBaseUrl", backend.baseUrl(), 0);
    service.config().set("netTimeoutMs", "", 3000);
    EventRecorder events;
    AiUseCount &counter = service.aiUseCount();
    counter.setPeriods({ kPeriod, 1h });
    // Only the serial and network hooks are set here. The tick still sends its request, so the
    // other checks hold by default.
    counter.hooks().deviceSerial = [] { return kDevice; };
    counter.hooks().networkUp = [] { return true; };
    counter.cb.set(events.fn());
    service.start();

    // One CB_EV_ERRROR with errorcode -1000 and target AuthRequest reports the failure, and eight
    // more periods bring no second request.
    const auto got = waitForCount(events, 1, 5s);
    std::this_thread::sleep_for(8 * kPeriod);
    service.stop(3s);
    EXPECT_EQ(got,
        (std::vector<Event> { { CB_EV_ERRROR, -1, 0, R"({"errorcode":-1000,"target":"AuthRequest"})" } }));
    const auto requests = backend.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/api/get_deviceInfo");
}
