// Decodes one mSBC stream with our decoder and with BlueZ's libsbc in the same
// run, then prints frames per second for each and their ratio (ours / libsbc).

#include "libsbc_codec.h"
#include "sbc_decoder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

// 500 frames of 120 samples make 60000 samples, which is 3.75 s at the 16 kHz used below.
constexpr std::size_t kFrames = 500;
// Each encoded frame takes this many bytes, so frame f starts at byte f * 57 and the whole stream
// is 28500 bytes.
constexpr std::size_t kFrameBytes = 57;

// Ten seconds' worth of speech-like audio: two moving tones over noise.
const std::vector<uint8_t> &msbcStream()
{
    // A function-local static, so it is built once per process on first use and both benchmarks
    // decode the very same bytes. Both call it before their timed loops, so the encoding is never
    // timed.
    static const std::vector<uint8_t> stream = [] {
        pellaro::test::SbcConfig config;
        config.msbc = true;
        pellaro::test::LibSbc encoder(config);
        // A fixed seed makes the noise, and so the stream, the same on every run.
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> noise(-1500, 1500);
        std::vector<uint8_t> bytes;
        std::vector<int16_t> pcm(120);
        for (std::size_t f = 0; f < kFrames; ++f) {
            for (std::size_t i = 0; i < pcm.size(); ++i) {
                // t is the sample's time in seconds: f = 1, i = 0 gives t = 0.0075. The first
                // tone's frequency term moves between 140 and 220 Hz. The peak sum of 9000 + 4000
                // + 1500 = 14500 stays within int16.
                const double t = static_cast<double>(f * 120 + i) / 16000;
                const double v = 9000 * std::sin(2 * std::numbers::pi * (180 + 40 * std::sin(t)) * t)
                    + 4000 * std::sin(2 * std::numbers::pi * 2300 * t) + noise(rng);
                pcm[i] = static_cast<int16_t>(std::lround(v));
            }
            const auto frame = encoder.encode(pcm);
            bytes.insert(bytes.end(), frame.begin(), frame.end());
        }
        return bytes;
    }();
    return stream;
}

void setFrameRate(benchmark::State &state)
{
    // An iteration-invariant rate multiplies 500 by the iteration count and divides by the elapsed
    // time: 500 frames in 2 ms per iteration gives 250000 frames/s.
    state.counters["frames_per_second"]
        = benchmark::Counter(static_cast<double>(kFrames), benchmark::Counter::kIsIterationInvariantRate);
}

// Every frame of the stream is valid: a decoder that gives up on one would
// post an inflated rate, so the run fails instead.
void skipAtFrame(benchmark::State &state, std::size_t frame)
{
    state.SkipWithError(("frame " + std::to_string(frame) + " failed to decode").c_str());
}

void BM_MsbcOurs(benchmark::State &state)
{
    const auto &stream = msbcStream();
    // A single context decodes every pass, so state left by earlier frames carries into the next
    // iteration.
    auto ctx = std::make_unique<SbcDecoderContext>();
    sbc_decoder_init(ctx.get());
    for (auto _ : state) {
        std::size_t f = 0;
        for (; f < kFrames; ++f) {
            const int used = sbc_decoder_frame_decode(ctx.get(), &stream[f * kFrameBytes], kFrameBytes);
            benchmark::DoNotOptimize(used);
            // The return value is the number of bytes consumed. Anything but one whole frame stops
            // the pass at frame f.
            if (used != static_cast<int>(kFrameBytes))
                break;
        }
        benchmark::ClobberMemory();
        // An early stop means this pass was partial. The run is marked failed and left, so no rate
        // is posted for it.
        if (f != kFrames) {
            skipAtFrame(state, f);
            break;
        }
    }
    setFrameRate(state);
}
BENCHMARK(BM_MsbcOurs);

void BM_MsbcLibsbc(benchmark::State &state)
{
    const auto &stream = msbcStream();
    pellaro::test::SbcConfig config;
    config.msbc = true;
    pellaro::test::LibSbc decoder(config);
    // One frame's output: 120 samples, 240 bytes. Decoding must fill all of it.
    int16_t pcm[120];
    for (auto _ : state) {
        std::size_t f = 0;
        for (; f < kFrames; ++f) {
            std::size_t written = 0;
            const auto used
                = sbc_decode(decoder.raw(), &stream[f * kFrameBytes], kFrameBytes, pcm, sizeof pcm, &written);
            benchmark::DoNotOptimize(used);
            benchmark::DoNotOptimize(pcm);
            // Both the bytes consumed and the bytes written must match a whole frame, or the pass
            // stops.
            if (used != static_cast<ssize_t>(kFrameBytes) || written != sizeof pcm)
                break;
        }
        benchmark::ClobberMemory();
        if (f != kFrames) {
            skipAtFrame(state, f);
            break;
        }
    }
    setFrameRate(state);
}
BENCHMARK(BM_MsbcLibsbc);

// Console output as usual, plus the frame rates kept for the summary line.
// A run that failed has no rate.
class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto &run : runs) {
            // Any failed run makes the program exit with 1, even though the console table is still
            // printed.
            if (run.error_occurred) {
                failed = true;
                continue;
            }
            const auto it = run.counters.find("frames_per_second");
            // Only per-iteration runs are kept, not aggregates. Rates are keyed by function name,
            // so with repetitions the last run of a function wins.
            if (run.run_type == Run::RT_Iteration && it != run.counters.end())
                rates[run.run_name.function_name] = it->second.value;
        }
    }
    std::map<std::string, double> rates;
    bool failed = false;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows; anything left over is rejected here.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto ours = reporter.rates.find("BM_MsbcOurs");
    const auto libsbc = reporter.rates.find("BM_MsbcLibsbc");
    // The summary line is printed only when both rates exist and libsbc's is above zero. For
    // example, 300000 / 200000 prints a ratio of 1.50.
    if (ours != reporter.rates.end() && libsbc != reporter.rates.end() && libsbc->second > 0) {
        std::printf("mSBC decode: ours %.0f frames/s, libsbc %.0f frames/s, ratio %.2f\n", ours->second,
            libsbc->second, ours->second / libsbc->second);
    }
    return reporter.failed ? 1 : 0;
}
