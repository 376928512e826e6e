// WAV to MP3 on 60 s of stereo 44.1 kHz audio: seconds of audio converted per
// second ("audio_s_per_s").  The conversion runs off the GUI thread; this says
// how long the user waits for the MP3 after a long recording.
#include "audio/wav_to_mp3.h"
#include "wav_fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr double kSeconds = 60.0;

void BM_Wav2Mp3Stereo60s(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.wav"));
    if (!audio_test::writeWav(source, { 2, 44100, 16, kSeconds, 440.0, false })) {
        state.SkipWithError("cannot write the WAV file");
        return;
    }
    const QString wav = dir.filePath(QStringLiteral("take.wav"));
    const QString mp3 = dir.filePath(QStringLiteral("take.mp3"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(wav);
        QFile::copy(source, wav);
        state.ResumeTiming();
        if (!pellaro::audio::wav2Mp3(wav, mp3)) {
            state.SkipWithError("conversion failed");
            return;
        }
    }
    state.counters["audio_s_per_s"]
        = benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_Wav2Mp3Stereo60s)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
