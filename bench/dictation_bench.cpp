// What the library adds to a dictation, against a local service that answers
// at once: from the release report to the final text, from a chunk to the
// partial text it brings back, and the handling of one result message.
#include "backend/identity_store.h"
#include "cloud/iat_decoder.h"
#include "cloud/iat_result.h"
#include "cloud/xunfei_iat_helper.h"
#include "core/app_config.h"
#include "core/trace.h"
#include "fake_iat_server.h"
#include "library/service.h"
#include "test_ca.h"

#include <pellaro/biz.h>

#include <benchmark/benchmark.h>
#include <sbc/sbc.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using pellaro::fakes::FakeIatServer;

// Events of interest, stamped when the callback sees them.
struct Stamps {
    // Guarded by mutex. The counts only ever grow. A waiter copies a count before it acts and then
    // waits for it to rise, so nothing is reset between iterations.
    std::mutex mutex;
    std::condition_variable changed;
    int connected = 0;
    int finals = 0;
    Clock::time_point finalAt;
};
Stamps g_stamps;

// Runs on whatever thread the library calls back on. Only the connect and final-text events are
// counted, but every event wakes the waiters, whose predicates decide.
void onEvent(int event, int64_t, int64_t, char *)
{
    // The time is taken before the lock, so time spent waiting for the mutex is not added to
    // finalAt.
    const auto now = Clock::now();
    std::lock_guard lock(g_stamps.mutex);
    if (event == CB_EV_XUNFEI_IAT_CONN_OK)
        ++g_stamps.connected;
    if (event == CB_EV_XUNFEI_IAT_DATA_FINISH) {
        ++g_stamps.finals;
        g_stamps.finalAt = now;
    }
    g_stamps.changed.notify_all();
}

struct LocalService {
    LocalService()
    {
        // The process id in the name keeps two bench processes from writing the same CA file; the
        // destructor deletes it.
        caFile = (std::filesystem::temp_directory_path()
            / ("pellaro-bench-ca-" + std::to_string(::getpid()) + ".pem"))
                     .string();
        ca.writeCaFile(caFile);
        // The server certificate comes from the same TestCa whose CA goes to caFile, and "key" and
        // "secret" are the same values the credentials below carry.
        server = std::make_unique<FakeIatServer>(ca.serverCertPem(), ca.serverKeyPem(), "key", "secret");
    }
    ~LocalService() { std::filesystem::remove(caFile); }
    pellaro::fakes::TestCa ca;
    std::string caFile;
    std::unique_ptr<FakeIatServer> server;
};

// Hold, 1 s of (silent) microphone frames, then the release report is timed
// until the final text event.  The service answers the closing frame at once.
void BM_ReleaseToFinalText(benchmark::State &state)
{
    LocalService local;
    FakeIatServer::Script script;
    // Every microphone frame gets a partial result back, and the closing frame sent on release
    // gets the reply whose arrival ends the timed wait below.
    script.everyFrame = { FakeIatServer::result(1, { "partial" }) };
    script.onClosingFrame = { FakeIatServer::result(2, { " final" }, 2) };
    local.server->setScript(script);

    // Trace output is dropped so that writing it does not fall inside the timings.
    pellaro::trace::setSink([](std::string_view) {});
    BizInit(0);
    BizRegCallback(onEvent);
    pellaro::CloudCredentials c;
    c.def_iat_appID = "app";
    c.def_iat_apiKey = "key";
    c.def_iat_Secret = "secret";
    c.iat_apiKey = c.ots_apiKey = c.ocr_apiKey = "k";
    pellaro::Service::current()->identity().setCredentials(c);
    BizSetConfig("goldCoin", "", 1);
    // These three settings point the dictation connection at the local server and make it trust
    // the test CA.
    BizSetConfig("iatHost", "127.0.0.1", 0);
    BizSetConfig("iatPort", "", local.server->port());
    BizSetConfig("caBundle", local.caFile.c_str(), 0);
    BizSetConfig("languageList", R"([{"attach":"mandarin","code":"zh_cn","name":"","transCode":"cn"}])", 0);
    BizSetConfig("voiceMode", "typing", 0);

    // Hold and release differ only in their last byte.
    const std::array<unsigned char, 64> hold { 0x0A, 0, 0x99, 0, 0, 0x21 };
    const std::array<unsigned char, 64> release { 0x0A, 0, 0x99, 0, 0, 0x22 };
    // A microphone report with one mSBC frame of a quiet tone.
    std::array<unsigned char, 64> mic {};
    {
        sbc_t sbc;
        sbc_init_msbc(&sbc, 0);
        std::array<int16_t, 120> pcm {};
        // A short ramp that repeats every 16 samples: for example, n = 17 gives 1 * 64 = 64, and
        // the largest value is 15 * 64 = 960.
        for (std::size_t n = 0; n < pcm.size(); ++n)
            pcm[n] = static_cast<int16_t>(n % 16 * 64);
        std::array<unsigned char, 64> frame {};
        ssize_t written = 0;
        sbc_encode(&sbc, pcm.data(), sizeof(pcm), frame.data(), frame.size(), &written);
        // The 57-byte mSBC frame sits at offset 4 of the report (4 + 57 = 61 of 64 bytes), and the
        // first four bytes stay zero.
        std::copy_n(frame.begin(), 57, mic.begin() + 4);
        sbc_finish(&sbc);
    }

    for (auto _ : state) {
        // The counts are copied before the hold, so the wait below passes only on a connect event
        // from this iteration.
        int connected = 0, finals = 0;
        {
            std::lock_guard lock(g_stamps.mutex);
            connected = g_stamps.connected;
            finals = g_stamps.finals;
        }
        BizBleData(hold.data(), 64);
        {
            std::unique_lock lock(g_stamps.mutex);
            g_stamps.changed.wait(lock, [&] { return g_stamps.connected > connected; });
        }
        // There are 133 frames of 120 samples each, which is 15960 samples, about 1 s at 16 kHz.
        // They are sent as fast as the calls return, not in real time.
        for (int i = 0; i < 133; ++i)
            BizBleData(mic.data(), 64);
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the chunks go out
        // The clock starts right before the release. It stops at the stamp onEvent took, so this
        // thread's wake-up is not counted.
        const auto start = Clock::now();
        BizBleData(release.data(), 64);
        std::unique_lock lock(g_stamps.mutex);
        // A missing final text ends the whole benchmark. The loop must break after SkipWithError,
        // and BizFree below still runs.
        if (!g_stamps.changed.wait_for(
                lock, std::chrono::seconds(5), [&] { return g_stamps.finals > finals; })) {
            state.SkipWithError("no final text");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(g_stamps.finalAt - start).count());
    }
    BizFree();
    pellaro::trace::setSink({});
}
// Manual time counts only release to final text. The hold, the frames and the sleep fall outside
// it.
BENCHMARK(BM_ReleaseToFinalText)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// One connection; each iteration sends a chunk and waits for the partial text
// the service sends back at once: the round trip through local TLS.
void BM_ChunkToPartialText(benchmark::State &state)
{
    LocalService local;
    FakeIatServer::Script script;
    script.everyFrame = { FakeIatServer::result(1, { "今天天气很好" }) };
    local.server->setScript(script);
    pellaro::trace::setSink([](std::string_view) {});

    // The helper is set up here directly from its own config and identity, without going through
    // the Biz entry points.
    pellaro::AppConfig config(false);
    config.set("iatHost", "127.0.0.1", 0);
    config.set("iatPort", "", local.server->port());
    config.set("caBundle", local.caFile, 0);
    config.set("languageList", R"([{"attach":"mandarin","code":"zh_cn","name":"","transCode":"cn"}])", 0);
    pellaro::IdentityStore identity;
    pellaro::CloudCredentials c;
    c.def_iat_apiKey = "key";
    c.def_iat_Secret = "secret";
    identity.setCredentials(c);

    std::mutex mutex;
    std::condition_variable changed;
    int partials = 0;
    bool up = false;
    pellaro::XunfeiHelper::Context ctx(config, identity);
    // Counts partial texts and marks the connection as up. Like onEvent, it wakes the waiter on
    // every event.
    ctx.cb = [&](int32_t event, int64_t, int64_t, std::string_view) {
        std::lock_guard lock(mutex);
        if (event == CB_EV_XUNFEI_IAT_DATA_CONTINUE)
            ++partials;
        if (event == CB_EV_XUNFEI_IAT_CONN_OK)
            up = true;
        changed.notify_all();
    };
    pellaro::XunfeiHelper helper(std::move(ctx));
    // Conn runs on a thread of its own, and the benchmark waits for the connect event before it
    // sends anything. Close comes before join, which waits for Conn to return.
    std::thread worker([&] { helper.Conn([](int32_t) {}); });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return up; });
    }
    // At 2 bytes per sample, 1280 bytes are 640 samples, or 40 ms of 16 kHz audio.
    const std::vector<uint8_t> chunk(1280, 0x11);
    for (auto _ : state) {
        // Copying the count before sending means only a partial text that arrives after this send
        // ends the iteration.
        int before = 0;
        {
            std::lock_guard lock(mutex);
            before = partials;
        }
        helper.SendPcmData(chunk);
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return partials > before; });
    }
    helper.Close();
    worker.join();
    pellaro::trace::setSink({});
}
BENCHMARK(BM_ChunkToPartialText)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The library's own work for one partial result: parse, assemble, read back.
void BM_ResultMessageHandling(benchmark::State &state)
{
    const std::string message = FakeIatServer::result(
        7, { "今天", "天气", "很好", "，", "我们", "去", "公园", "吧" }, 1, "rpl", { 3, 6 });
    pellaro::Decoder decoder;
    std::string error;
    // Results 1 to 6 are fed in first, so the timed message (number 7) lands on a decoder that
    // already holds text, as it would in the middle of a dictation.
    for (int sn = 1; sn < 7; ++sn)
        decoder.Decode(pellaro::ResponseData::parse(FakeIatServer::result(sn, { "一些", "文字" }), error)
                           ->Data_->Result_->GetText());
    for (auto _ : state) {
        auto response = pellaro::ResponseData::parse(message, error);
        decoder.Decode(response->Data_->Result_->GetText());
        // Keeps the read-back of the assembled text from being optimized away.
        benchmark::DoNotOptimize(decoder.String());
    }
}
BENCHMARK(BM_ResultMessageHandling)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
