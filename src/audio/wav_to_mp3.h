#pragma once

#include <QString>

#include <optional>

namespace pellaro::audio {

// The PCM format of a WAV file and where its samples are.
struct WavFormat {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    qint64 dataOffset = 0;
    qint64 dataSize = 0;
};

// Walks the RIFF chunks of the WAV file at `path` for "fmt " and "data".
// Empty unless the file is PCM with 16 bits and one or two channels.  A data
// size of 0, or one past the end of the file (a recording cut short), reads
// to the end of the file.
std::optional<WavFormat> readWavFormat(const QString &path);

// Converts the WAV file to an MP3 file (LAME, 128 kbit/s setting, VBR mode 4,
// the WAV's channels and rate, the VBR header written back).  The WAV file is
// deleted only when every write succeeded; otherwise it stays and a partial
// MP3 file is removed.  Streams the file in fixed blocks.
bool wav2Mp3(const QString &wavPath, const QString &mp3Path);

} // namespace pellaro::audio
