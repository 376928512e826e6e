// The flat C interface: lifecycle, copying rules and event delivery.
#include <pellaro/biz.h>

#include "backend/ai_use_count.h"
#include "backend/identity_store.h"
#include "backend/net_helper.h"
#include "backend/usage_message.h"
#include "core/trace.h"
#include "device/inbound_report.h"
#include "library/service.h"

#include "event_record.h"
#include "trace_capture.h"
#include "wait.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using pellaro::test::callbackRecorder;
using pellaro::test::Event;
using pellaro::test::EventRecorder;
using pellaro::test::recordEvent;
using pellaro::test::TraceCapture;

namespace {

// C callbacks cannot capture: two slots of the kit stand for two receivers.
EventRecorder &first = callbackRecorder<1>();
// recordEvent<N> writes to callbackRecorder<N>(), so each function pointer stands for one
// receiver.
EventRecorder &second = callbackRecorder<2>();
constexpr CallbackFunc_T onFirst = recordEvent<1>;
constexpr CallbackFunc_T onSecond = recordEvent<2>;

// Raises an event the way every library component does: through its `cb`.
void raiseThroughDevice(int32_t event, int64_t m1, int64_t m2, std::string_view text)
{
    // Goes through the device part's callback, the same path the library's own events take.
    pellaro::Service::current()->devBiz().cb(event, m1, m2, text);
}

class Interface : public ::testing::Test {
protected:
    // Both recorders are process-wide, so earlier tests' events are cleared before the library
    // starts.
    void SetUp() override
    {
        first.take();
        second.take();
        BizInit(0);
    }
    void TearDown() override { BizFree(); }
};

} // namespace

TEST_F(Interface, EventsBeforeRegistrationAreDropped)
{
    // Raised before any callback exists: dropped, not held for later.
    raiseThroughDevice(CB_EV_HEARTBEAT, 85, 2, "usb心跳");
    BizRegCallback(onFirst);
    raiseThroughDevice(CB_EV_HEARTBEAT, 42, 1, "usb心跳");
    EXPECT_EQ(first.take(), (std::vector<Event> { { CB_EV_HEARTBEAT, 42, 1, "usb心跳" } }));
}

TEST_F(Interface, NullRegistrationDropsEvents)
{
    BizRegCallback(onFirst);
    BizRegCallback(nullptr);
    raiseThroughDevice(CB_EV_SN, CB_EV_HID_MODE, 1, "01AB0C");
    EXPECT_TRUE(first.take().empty());
}

TEST_F(Interface, ReRegistrationRedirectsEveryComponentButNotRequestReplies)
{
    BizRegCallback(onFirst);
    auto service = pellaro::Service::current();
    // The adapter keeps the callback and tag it was given, so the re-registration below does not
    // redirect it.
    auto reply = service->callbacks().replyAdapter(onFirst, 77);
    BizRegCallback(onSecond);

    service->devBiz().cb(CB_EV_FIRMWARE_VER, 0, 0, "v1");
    service->devBiz().pcmHelper.cb(CB_EV_XUNFEI_IAT_BUFF_SIZE, 3, 0, "");
    service->aiUseCount().cb(CB_EV_SUBMIT_USER_CONSUMED_AI_POST, 5, 6, "{}");
    reply(CB_EV_MY_FAVORAI_POST, 0, 7, "[]");

    EXPECT_EQ(second.take(),
        (std::vector<Event> { { CB_EV_FIRMWARE_VER, 0, 0, "v1" }, { CB_EV_XUNFEI_IAT_BUFF_SIZE, 3, 0, "" },
            { CB_EV_SUBMIT_USER_CONSUMED_AI_POST, 5, 6, "{}" } }));
    // The reply's msg2 of 7 arrives as the tag 77.
    EXPECT_EQ(first.take(), (std::vector<Event> { { CB_EV_MY_FAVORAI_POST, 0, 77, "[]" } }))
        << "a request's replies go to its own callback, msg2 replaced by its tag";
}

TEST_F(Interface, ReplyWithNullCallbackIsDropped)
{
    BizRegCallback(onFirst);
    pellaro::Service::current()->callbacks().replyAdapter(nullptr, 5)(CB_EV_ERRROR, -1000, 0, "x");
    EXPECT_TRUE(first.take().empty());
}

TEST_F(Interface, EventTextIsCutAtNulAndIsAFreshCopy)
{
    // Static because the lambda must not capture in order to convert to the C function pointer.
    static std::vector<const char *> pointers;
    pointers.clear();
    BizRegCallback([](int e, int64_t m1, int64_t m2, char *d) {
        pointers.push_back(d);
        first.add(e, m1, m2, d);
    });
    // Five bytes with a NUL in the middle: the callback gets a C string, so only "ab" arrives.
    const std::string withNul("ab\0cd", 5);
    raiseThroughDevice(CB_EV_FIRMWARE_VER, 0, 0, withNul);
    raiseThroughDevice(CB_EV_FIRMWARE_VER, 0, 0, "");
    EXPECT_EQ(first.take(),
        (std::vector<Event> { { CB_EV_FIRMWARE_VER, 0, 0, "ab" }, { CB_EV_FIRMWARE_VER, 0, 0, "" } }));
    ASSERT_EQ(pointers.size(), 2u);
    // The pointer differs from the source buffer, so the application never gets the caller's
    // memory.
    EXPECT_NE(pointers[0], withNul.data());
}

TEST(InboundReportCopy, PadsShortReportsAndCopiesNothingForBadLengths)
{
    std::array<unsigned char, 80> buffer;
    for (size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = static_cast<unsigned char>(i + 1);

    struct {
        int length;
        int copied;
    } const cases[] = { { 20, 20 }, { 64, 64 }, { 80, 64 }, { 1, 1 }, { 0, 0 }, { -1, 0 }, { -64, 0 } };
    for (const auto &c : cases) {
        const auto report = pellaro::InboundReport::copyFrom(buffer.data(), c.length);
        EXPECT_EQ(report.length, c.length) << "the length travels unchanged";
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ(report.bytes[static_cast<size_t>(i)], i < c.copied ? buffer[static_cast<size_t>(i)] : 0)
                << "length " << c.length << " byte " << i;
    }
    const auto fromNull = pellaro::InboundReport::copyFrom(nullptr, 64);
    // A null source gives an all-zero report.
    EXPECT_EQ(fromNull.bytes, (std::array<uint8_t, 64> {}));
}

TEST_F(Interface, ShortReportsReadAsZeroPaddedWhateverFollowsInTheBuffer)
{
    BizRegCallback(onFirst);
    // A firmware-version report whose text fills every byte up to the length
    // and would run on through whatever followed it, up to byte 63.
    struct {
        const char *path;
        void (*entry)(const unsigned char *, int);
        int length;
    } const cases[] = { { "USB", BizHidCmdData, 32 }, { "Bluetooth LE", BizBleData, 20 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const auto length = static_cast<size_t>(c.length);
        std::array<unsigned char, 64> padded {};
        padded[0] = 0x0A;
        padded[1] = 64;
        padded[2] = 0xF3;
        for (size_t i = 3; i < length; ++i)
            padded[i] = static_cast<unsigned char>('a' + i % 26);
        std::array<unsigned char, 64> dirty = padded;
        std::fill(dirty.begin() + static_cast<std::ptrdiff_t>(length), dirty.end(), 'X');
        // The expected text is the bytes from offset 3 up to the length: 29 characters for USB, 17
        // for Bluetooth LE.
        const std::string text(reinterpret_cast<const char *>(padded.data()) + 3, length - 3);

        c.entry(padded.data(), c.length);
        const auto fromPadded = first.take();
        c.entry(dirty.data(), c.length);
        // Filling the buffer past the length with 'X' changes nothing, so only the given length is
        // read.
        EXPECT_EQ(first.take(), fromPadded);
        EXPECT_EQ(fromPadded, (std::vector<Event> { { CB_EV_FIRMWARE_VER, 0, 0, text } }));
    }
}

TEST_F(Interface, EntryPointsAcceptNullTextsAndBadBuffers)
{
    BizRegCallback(onFirst);
    BizSetConfig(nullptr, nullptr, 0);
    // A null value clears the setting to an empty string.
    BizSetConfig("voiceMode", nullptr, 3);
    EXPECT_EQ(pellaro::Service::current()->config().voiceMode(), "");
    BizSetConfig("locale", "zh_CN", 0);
    // A null locale clears the earlier "zh_CN".
    BizSetConfig("locale", nullptr, 0);
    EXPECT_EQ(pellaro::Service::current()->config().snapshot().Locale, "");

    BizOcr(nullptr);
    BizOcrRun(nullptr, 3);
    BizNet(CB_EV_NET_POST, nullptr, nullptr, 1, nullptr);
    BizUseInc(nullptr, nullptr);
    BizSetDpi(nullptr);
    BizHidCmdData(nullptr, 64);
    BizHidMicData(nullptr, -1);
    BizBleData(nullptr, 0);
    const unsigned char shortReport[20] = { 0x0A };
    BizBleData(shortReport, 20);
    BizHidCmdData(shortReport, -1);
    BizHidMicData(shortReport, -1);
}

TEST_F(Interface, BizNetCopiesItsTextsAndReturnsAtOnce)
{
    BizRegCallback(onFirst);
    for (int i = 0; i < 50; ++i) {
        auto p1 = std::make_unique<std::string>("http://127.0.0.1:9/none");
        auto p2 = std::make_unique<std::string>("{\"k\":" + std::to_string(i) + "}");
        const auto start = std::chrono::steady_clock::now();
        BizNet(CB_EV_DOWNLOAD_UPDATE_ING, p1->c_str(), p2->c_str(), i, onFirst);
        // Fifty calls, each bounded at 2 s, so BizNet cannot be waiting for its request.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << "BizNet must not wait for its request";
        p1.reset(); // freed at once; the worker must hold its own copies
        p2.reset();
    }
    BizFree();
    // Even after BizFree has ended the workers, nothing arrived.
    EXPECT_TRUE(first.take().empty()) << "a kind without a request function gets no reply";
}

TEST(UsageRecords, OnlyVisitAppWithIntegerMembersMakesAMessage)
{
    struct {
        const char *type;
        const char *json;
        bool queued;
    } const cases[] = {
        { "visit_app", R"({"appID":12,"appSource":2,"duration":0})", true },
        { "visit_app", R"({"appID":12})", true },
        { "visit_app", R"({})", true },
        { "visit_app", "not json", false },
        { "visit_app", R"({"appID":"12"})", false },
        { "visit_app", R"({"appID":1.5})", false },
        { "visit_app", R"([1,2])", false },
        { "visit_app", "", false },
        { "visit_app", R"({"appID":18446744073709551615})", false },
        { "Visit_app", R"({"appID":12})", false },
        { "other", R"({"appID":12})", false },
    };
    // A record is made only for the exact type "visit_app" (case matters) with a JSON object whose
    // members are integers. Missing members are allowed; a string, a fraction or a value above the
    // integer range is not.
    for (const auto &c : cases) {
        const auto msg = pellaro::usageMessage(c.type, c.json);
        EXPECT_EQ(msg.has_value(), c.queued) << c.type << " " << c.json;
        if (msg) {
            EXPECT_EQ(msg->ID, 6);
            EXPECT_EQ(msg->AUData.Key, "");
            EXPECT_EQ(msg->AUData.Duration, 0);
        }
    }
    const auto msg = pellaro::usageMessage("visit_app", R"({"appID":12,"appSource":2,"duration":5})");
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->AUData.Vai.AppID, 12);
    EXPECT_EQ(msg->AUData.Vai.AppSource, 2);
    EXPECT_EQ(msg->AUData.Vai.Duration, 5);
}

TEST_F(Interface, UsageRecordsReachTheUsageQueue)
{
    // A library whose usage worker submits every 20 ms, to a backend that is
    // this test: each accepted submission carries the records since the last.
    BizFree();
    pellaro::test::Log<std::string> bodies;
    ASSERT_TRUE(pellaro::Service::startLibrary(false, [&](pellaro::Service &s) {
        s.aiUseCount().setPeriods({ 1h, 20ms });
        auto &hooks = s.aiUseCount().hooks();
        hooks.identity = [] { return pellaro::BackendIdentity { "01AB0C", "tok" }; };
        hooks.networkUp = [] { return false; };
        hooks.post = [&](const std::string &body) {
            bodies.add(body);
            return pellaro::NetReply { R"({"errorcode":0,"goldCoin":1,"silverCoin":1})", {} };
        };
    }));
    // Twice what the queue holds: the worker takes them as they come.
    constexpr int kRecords = 2 * static_cast<int>(pellaro::AiUseCount::kQueueSize);
    // Any type other than visit_app makes no record, so it must not appear in any body.
    BizUseInc("open_app", R"({"appID":100})"); // not a usage record
    for (int i = 0; i < kRecords; ++i)
        BizUseInc(
            "visit_app", (R"({"appID":)" + std::to_string(i) + R"(,"appSource":2,"duration":3})").c_str());

    std::vector<nlohmann::json> visited;
    // Rebuilds the list from every body on each call, so repeated calls do not count records
    // twice.
    const auto collect = [&](const std::vector<std::string> &all) {
        visited.clear();
        for (const auto &body : all) {
            const auto doc = nlohmann::json::parse(body);
            for (const auto &item : doc.at("visitAppList"))
                visited.push_back(item);
        }
        return visited.size() >= static_cast<std::size_t>(kRecords);
    };
    ASSERT_TRUE(bodies.waitFor(collect, 5s)) << visited.size() << " records arrived";
    BizFree(); // the worker has ended: nothing more arrives
    collect(bodies.items());
    // Checked after BizFree, so exactly kRecords also rules out duplicate submissions.
    ASSERT_EQ(visited.size(), static_cast<std::size_t>(kRecords));
    for (int i = 0; i < kRecords; ++i)
        EXPECT_EQ(visited[static_cast<std::size_t>(i)],
            nlohmann::json::parse(R"({"appID":)" + std::to_string(i) + R"(,"appSource":2,"duration":3})"))
            << "whole and in the order they were made";
}

TEST(Lifecycle, CallsBeforeInitAndAfterFreeAreHarmless)
{
    const unsigned char report[64] = { 0x0A, 0x00, 0x99 };
    // Calls every entry point, BizFree included.
    auto everything = [&] {
        BizRegCallback(onFirst);
        BizOcr("aGVsbG8=");
        BizOcrRun("aGVsbG8=", 2);
        BizHidCmdData(report, 64);
        BizHidMicData(report, 64);
        BizBleData(report, 64);
        BizSetConfig("locale", "en_US", 0);
        BizNet(CB_EV_NET_POST, "u", "b", 1, onFirst);
        BizUseInc("visit_app", "{}");
        BizSetDpi("3");
        BizFree();
    };
    first.take();
    everything(); // before BizInit
    BizInit(0);
    BizFree();
    everything(); // after BizFree
    // The calls after BizFree did not start a new library.
    EXPECT_EQ(pellaro::Service::current(), nullptr);
    EXPECT_TRUE(first.take().empty());
}

TEST(Lifecycle, SecondInitIsIgnoredAndKeepsTheFirstLibrary)
{
    TraceCapture traces;
    BizInit(0);
    auto firstLibrary = pellaro::Service::current();
    BizSetConfig("locale", "en_US", 0);
    // A second BizInit leaves the first library, its settings and its debug flag of 0 as they
    // were.
    BizInit(1);
    EXPECT_EQ(pellaro::Service::current(), firstLibrary);
    EXPECT_EQ(firstLibrary->config().snapshot().Locale, "en_US");
    EXPECT_FALSE(firstLibrary->config().debug());
    traces.release();
    BizFree();
    EXPECT_TRUE(firstLibrary->stopped());
    // Freeing closes every queue, so any worker waiting on one wakes and ends.
    EXPECT_TRUE(firstLibrary->devBiz().ch_hid_sbc_data.closed());
    EXPECT_TRUE(firstLibrary->devBiz().pcmHelper.ch_state.closed());
    EXPECT_TRUE(firstLibrary->devBiz().pcmHelper.ch_data.closed());
    EXPECT_TRUE(firstLibrary->devBiz().pcmHelper.ch_xf_data.closed());
    EXPECT_TRUE(firstLibrary->aiUseCount().ch_ai_use_msg.closed());
    EXPECT_TRUE(traces.contains("BizInit: already started"));
}

TEST(Lifecycle, FreeEndsWorkersAndStopsDeliveries)
{
    BizInit(0);
    BizRegCallback(onFirst);
    auto service = pellaro::Service::current();
    const auto start = std::chrono::steady_clock::now();
    BizFree();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << "idle workers end at once";
    first.take();
    // A component's callback still exists after freeing but reaches nobody.
    service->devBiz().cb(CB_EV_HEARTBEAT, 1, 1, "late");
    EXPECT_TRUE(first.take().empty()) << "nothing reaches the application after BizFree";
    EXPECT_FALSE(service->devBiz().ch_hid_sbc_data.push({})) << "closed queues take nothing";
}

TEST(Lifecycle, FreeWaitsForAWorkerOnlyUpToItsBound)
{
    BizInit(0);
    auto service = pellaro::Service::current();
    // Shared with the worker, which may look at it once more after the test returned.
    auto release = std::make_shared<std::atomic<bool>>(false);
    ASSERT_TRUE(service->spawn([release] {
        while (!*release)
            std::this_thread::sleep_for(5ms);
    }));
    // stop returns false after its 200 ms bound instead of waiting for the worker.
    ASSERT_FALSE(service->stop(200ms)) << "a stuck worker is reported, not waited for forever";
    *release = true;
    BizFree();
}

TEST(Lifecycle, ReportsFromManyThreadsWhileFreeingNeverCrash)
{
    // Five rounds, each with BizFree racing against four threads that go on calling every entry
    // point.
    for (int round = 0; round < 5; ++round) {
        BizInit(0);
        BizRegCallback(onFirst);
        std::atomic<bool> stop { false };
        std::vector<std::thread> feeders;
        for (int t = 0; t < 4; ++t)
            feeders.emplace_back([&] {
                unsigned char report[64] = { 0x0A, 0x05, 0x99, 0x50, 0x02, 0x55 };
                while (!stop) {
                    BizHidCmdData(report, 64);
                    BizHidMicData(report, 64);
                    BizBleData(report, 20);
                    BizSetConfig("goldCoin", "", 3);
                    BizNet(CB_EV_NET_CHECK, "", "", 1, onFirst);
                }
            });
        std::this_thread::sleep_for(20ms);
        BizFree();
        // stop is set only after BizFree, so calls keep arriving while and after the library is
        // freed.
        stop = true;
        for (auto &t : feeders)
            t.join();
    }
    first.take();
}
