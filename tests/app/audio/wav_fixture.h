#pragma once

// WAV files made for the recording tests, and an independent look at MP3
// files through mpg123.

#include <QByteArray>
#include <QString>

namespace audio_test {

struct WavSpec {
    int channels = 2;
    int sampleRate = 44100;
    int bitsPerSample = 16;
    double seconds = 1.0;
    double toneHz = 440.0;
    bool listChunkBeforeData = false;
};

// A PCM WAV file holding a sine tone; false when it cannot be written.
bool writeWav(const QString &path, const WavSpec &spec);

// What mpg123 decodes from an MP3 file.
struct Decoded {
    bool ok = false;
    int channels = 0;
    int sampleRate = 0;
    QByteArray pcm; // 16-bit little endian, interleaved
    double seconds() const;
    // The dominant frequency of the first channel over its first
    // `maxSeconds`, from its zero crossings.
    double frequencyHz(double maxSeconds = 1e9) const;
};
Decoded decodeMp3(const QString &path);

} // namespace audio_test
