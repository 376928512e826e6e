// Cost of the report entry points on the transport's thread, and throughput
// of the microphone path from report to chunk handed to the connection.
#include "core/trace.h"
#include "device/dictation_link.h"
#include "library/service.h"

#include <pellaro/biz.h>

#include <benchmark/benchmark.h>
#include <sbc/sbc.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Report = std::array<unsigned char, 64>;

void ignoreEvent(int, int64_t, int64_t, char *) { }

// A connection that is up at once and only counts what it is given.
class CountingLink final : public pellaro::DictationLink {
public:
    void conn(PostCode post) override
    {
        post(CB_EV_XUNFEI_IAT_CONN_ING);
        post(CB_EV_XUNFEI_IAT_CONN_OK);
        std::unique_lock lock(mutex_);
        ended_.wait(lock, [&] { return done_; });
    }
    std::optional<std::string> sendPcmData(std::span<const uint8_t> chunk) override
    {
        bytes.fetch_add(chunk.size(), std::memory_order_release);
        return std::nullopt;
    }
    void setClosing() override { }
    bool isConn() const override { return true; }
    void close() override { cancel(); }
    void cancel() override
    {
        std::lock_guard lock(mutex_);
        done_ = true;
        ended_.notify_all();
    }
    std::atomic<std::size_t> bytes { 0 };

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
};

// A started library that lets microphone frames through.
struct Library {
    Library()
    {
        pellaro::trace::setSink([](std::string_view) {});
        BizInit(0);
        BizRegCallback(ignoreEvent);
        service = pellaro::Service::current();
        pellaro::CloudCredentials c;
        c.iat_apiKey = c.ots_apiKey = c.ocr_apiKey = "k";
        service->identity().setCredentials(c);
        BizSetConfig("goldCoin", "", 1);
    }
    ~Library()
    {
        BizFree();
        pellaro::trace::setSink({});
    }
    void waitFramesDrained() const
    {
        while (service->devBiz().ch_hid_sbc_data.size() > 0)
            std::this_thread::yield();
    }
    std::shared_ptr<pellaro::Service> service;
};

// One second of mSBC frames of a tone, as microphone reports.
std::vector<Report> micReports()
{
    sbc_t sbc;
    sbc_init_msbc(&sbc, 0);
    std::vector<Report> reports;
    std::array<int16_t, 120> pcm {};
    for (int f = 0, n = 0; f < 133; ++f) {
        for (auto &s : pcm)
            s = static_cast<int16_t>(6000.0 * std::sin(2.0 * 3.14159265 * 440.0 * n++ / 16000.0));
        Report r {};
        ssize_t written = 0;
        std::array<unsigned char, 64> frame {};
        sbc_encode(&sbc, pcm.data(), sizeof(pcm), frame.data(), frame.size(), &written);
        std::memcpy(r.data() + 4, frame.data(), 57);
        reports.push_back(r);
    }
    sbc_finish(&sbc);
    return reports;
}

// The USB reader's call pair for one report, timed per call; the frame queue
// is drained between batches (untimed) so that no call waits on the decoder.
void reportPair(benchmark::State &state, const Report &report)
{
    Library library;
    int inBatch = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        BizHidCmdData(report.data(), 64);
        BizHidMicData(report.data(), 64);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (++inBatch == 50) {
            inBatch = 0;
            library.waitFramesDrained();
        }
    }
}

void BM_CommandReportPair(benchmark::State &state)
{
    const Report heartbeat { 0x0A, 0x40, 0x99, 80, 2, 0x55 };
    reportPair(state, heartbeat);
}
BENCHMARK(BM_CommandReportPair)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BM_MicrophoneReportPair(benchmark::State &state)
{
    reportPair(state, micReports().front());
}
BENCHMARK(BM_MicrophoneReportPair)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true);

// One second of audio per iteration, from the entry point until its full
// chunks have reached the connection; x_realtime is audio time per wall time.
void BM_MicrophoneThroughput(benchmark::State &state)
{
    Library library;
    std::shared_ptr<CountingLink> link;
    library.service->devBiz().pcmHelper.setLinkFactory([&](pellaro::EventFn) {
        link = std::make_shared<CountingLink>();
        return link;
    });
    const Report hold { 0x0A, 0, 0x99, 0, 0, 0x21 };
    BizHidCmdData(hold.data(), 64);
    while (!link || library.service->devBiz().pcmHelper.ch_state.size() > 0)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

    const auto reports = micReports();
    std::size_t pcmBytes = 0;
    for (auto _ : state) {
        for (const auto &r : reports)
            BizHidMicData(r.data(), 64);
        pcmBytes += reports.size() * 240;
        const std::size_t fullChunks = pcmBytes / 1280 * 1280;
        while (link->bytes.load(std::memory_order_acquire) < fullChunks)
            std::this_thread::yield();
    }
    state.counters["x_realtime"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 133 * 0.0075, benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(pcmBytes));
}
BENCHMARK(BM_MicrophoneThroughput)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
