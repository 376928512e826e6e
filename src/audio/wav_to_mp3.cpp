/*
 * Parses a WAV file's RIFF chunks and converts its 16-bit PCM samples to MP3 with LAME.
 * readWavFormat walks the chunks until it has seen "fmt " and then "data", and returns where the
 * samples lie. wav2Mp3 calls it first, seeks a second handle to that offset, then streams fixed
 * blocks through the encoder into the MP3 file. After the flush it writes LAME's tag frame over
 * the start of the MP3. Only on full success is the WAV deleted; any failure after the MP3 is
 * opened removes the MP3 instead.
 */
#include "audio/wav_to_mp3.h"

#include <QFile>
#include <QtEndian>

#include <lame/lame.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace pellaro::audio {

namespace {

constexpr quint16 kFormatPcm = 1;
constexpr quint16 kFormatExtensible = 0xFFFE;
constexpr int kRequiredBits = 16;
constexpr int kMaxChannels = 2;
constexpr int kBytesPerSample = kRequiredBits / 8;
constexpr int kRiffHeaderSize = 12;
constexpr int kChunkHeaderSize = 8;
constexpr int kFmtMinSize = 16;
// "fmt " of WAVE_FORMAT_EXTENSIBLE: the sub-format's first two bytes at 24.
constexpr int kExtensibleSubFormatOffset = 24;
constexpr int kMp3BitRateKbps = 128;
// Samples per channel in one read block.
constexpr int kBlockSamples = 8192;
// LAME's worst case for n samples: 1.25 n + 7200 bytes.
constexpr int kMp3BufferSize = kBlockSamples + kBlockSamples / 4 + 7200;

quint16 get16(const char *at)
{
    return qFromLittleEndian<quint16>(at);
}
quint32 get32(const char *at)
{
    return qFromLittleEndian<quint32>(at);
}

// Lets unique_ptr hand the encoder to lame_close on every return path of wav2Mp3, including the
// early failures.
struct LameDeleter {
    void operator()(lame_global_flags *gfp) const { lame_close(gfp); }
};

} // namespace

std::optional<WavFormat> readWavFormat(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 fileSize = file.size();
    std::array<char, kRiffHeaderSize> riff {};
    // The first 12 bytes must be "RIFF", a 4-byte size that is never checked, and "WAVE".
    if (file.read(riff.data(), riff.size()) != kRiffHeaderSize || std::memcmp(riff.data(), "RIFF", 4) != 0
        || std::memcmp(riff.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;

    WavFormat format;
    bool haveFmt = false;
    // Leaves the loop only at a "data" chunk; a file that ends before one is found fails on the
    // short chunk-header read.
    while (true) {
        std::array<char, kChunkHeaderSize> chunk {};
        if (file.read(chunk.data(), chunk.size()) != kChunkHeaderSize)
            return std::nullopt;
        const quint32 size = get32(chunk.data() + 4);
        // The offset just past the 8-byte chunk header: the data offset and every skip to the next
        // chunk count from here.
        const qint64 body = file.pos();
        if (std::memcmp(chunk.data(), "fmt ", 4) == 0) {
            if (size < kFmtMinSize)
                return std::nullopt;
            // Reads at most 40 bytes, enough to reach the extensible sub-format's two bytes at 24;
            // the rest of a longer "fmt " chunk is passed over by the seek below.
            const QByteArray fmt = file.read(qMin<qint64>(size, 40));
            if (fmt.size() < kFmtMinSize)
                return std::nullopt;
            quint16 tag = get16(fmt.constData());
            // If the chunk is too short to hold the sub-format, the tag stays 0xFFFE and the file
            // is rejected as not PCM.
            if (tag == kFormatExtensible && fmt.size() >= kExtensibleSubFormatOffset + 2)
                tag = get16(fmt.constData() + kExtensibleSubFormatOffset);
            if (tag != kFormatPcm)
                return std::nullopt;
            format.channels = get16(fmt.constData() + 2);
            format.sampleRate = static_cast<int>(get32(fmt.constData() + 4));
            format.bitsPerSample = get16(fmt.constData() + 14);
            haveFmt = true;
        } else if (std::memcmp(chunk.data(), "data", 4) == 0) {
            // A "data" chunk before any "fmt " rejects the file rather than guessing its format.
            if (!haveFmt)
                return std::nullopt;
            format.dataOffset = body;
            const qint64 rest = fileSize - body;
            // Example: a 1,044-byte file whose data body starts at 44 gets dataSize 1,000 whether
            // it declares 0 or 5,000.
            format.dataSize = (size == 0 || size > rest) ? rest : size;
            break;
        }
        // Chunks are padded to an even size.
        if (!file.seek(body + size + (size & 1)))
            return std::nullopt;
    }
    // Checked only once "data" is found, so an 8-bit or six-channel file is rejected here, before
    // any encoder is made.
    if (format.bitsPerSample != kRequiredBits || format.channels < 1 || format.channels > kMaxChannels
        || format.sampleRate <= 0)
        return std::nullopt;
    return format;
}

bool wav2Mp3(const QString &wavPath, const QString &mp3Path)
{
    const auto format = readWavFormat(wavPath);
    if (!format)
        return false;
    QFile wav(wavPath);
    // A fresh handle, since readWavFormat's file was closed on return.
    if (!wav.open(QIODevice::ReadOnly) || !wav.seek(format->dataOffset))
        return false;

    std::unique_ptr<lame_global_flags, LameDeleter> lame(lame_init());
    if (!lame)
        return false;
    lame_set_num_channels(lame.get(), format->channels);
    lame_set_in_samplerate(lame.get(), format->sampleRate);
    lame_set_brate(lame.get(), kMp3BitRateKbps);
    lame_set_VBR(lame.get(), vbr_default);
    // Makes LAME reserve the first frame, which lame_get_lametag_frame later fills.
    lame_set_bWriteVbrTag(lame.get(), 1);
    if (lame_init_params(lame.get()) < 0)
        return false;

    QFile mp3(mp3Path);
    if (!mp3.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Closes and deletes the partial MP3 and yields false; the WAV is left in place.
    const auto fail = [&mp3] {
        mp3.close();
        mp3.remove();
        return false;
    };

    const int channels = format->channels;
    // One block is kBlockSamples frames: 16,384 shorts for stereo, 8,192 for mono.
    std::vector<short> pcm(static_cast<size_t>(kBlockSamples) * channels);
    std::vector<unsigned char> out(kMp3BufferSize);
    qint64 remaining = format->dataSize;
    while (remaining > 0) {
        // Never reads past dataSize, so chunks after the samples are not encoded; a full stereo
        // block is 32,768 bytes.
        const qint64 want = qMin<qint64>(remaining, static_cast<qint64>(pcm.size()) * kBytesPerSample);
        const qint64 got = wav.read(reinterpret_cast<char *>(pcm.data()), want);
        if (got < 0)
            return fail();
        // A file shorter than dataSize ends the loop, and what was read is still flushed.
        if (got == 0)
            break;
        remaining -= got;
        // Whole frames only: 32,768 stereo bytes give 8,192 samples, and a trailing partial frame
        // gives 0, which stops the loop.
        const int samples = static_cast<int>(got / (kBytesPerSample * channels));
        if (samples == 0)
            break;
        // Stereo is passed interleaved; mono passes the same buffer as both channels.
        const int bytes = channels == 2
            ? lame_encode_buffer_interleaved(lame.get(), pcm.data(), samples, out.data(), kMp3BufferSize)
            : lame_encode_buffer(lame.get(), pcm.data(), pcm.data(), samples, out.data(), kMp3BufferSize);
        if (bytes < 0)
            return fail();
        if (bytes > 0 && mp3.write(reinterpret_cast<const char *>(out.data()), bytes) != bytes)
            return fail();
    }
    // Emits the frames LAME still holds; without it the end of the recording would be lost.
    const int tail = lame_encode_flush(lame.get(), out.data(), kMp3BufferSize);
    if (tail < 0)
        return fail();
    if (tail > 0 && mp3.write(reinterpret_cast<const char *>(out.data()), tail) != tail)
        return fail();
    // The VBR header frame replaces the empty frame LAME put first, so that
    // players know the duration.
    const size_t tag = lame_get_lametag_frame(lame.get(), out.data(), out.size());
    // A tag that does not fit in the buffer is not written, leaving the reserved frame as it is.
    if (tag > 0 && tag <= out.size()) {
        if (!mp3.seek(0)
            || mp3.write(reinterpret_cast<const char *>(out.data()), static_cast<qint64>(tag))
                != static_cast<qint64>(tag))
            return fail();
    }
    if (!mp3.flush())
        return fail();
    mp3.close();
    // Close errors are checked too, since closing writes out what the file still buffers.
    if (mp3.error() != QFileDevice::NoError)
        return fail();
    wav.close();
    // Runs only on the success path; its result does not change the return value.
    QFile::remove(wavPath);
    return true;
}

} // namespace pellaro::audio
