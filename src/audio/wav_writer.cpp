/*
 * Writes a WAV file while audio arrives. open writes the 44-byte header with zero sizes, each
 * write appends samples and adds to the count, and close rewrites the header with the counted
 * sizes. A short write or a failed header rewrite or flush sets the failed flag. discard deletes
 * only a file this writer created.
 */
#include "audio/wav_writer.h"

#include <QtEndian>

#include <array>
#include <cstring>
#include <limits>

namespace pellaro::audio {

namespace {

constexpr quint16 kFormatPcm = 1;
constexpr quint32 kFmtChunkSize = 16;
constexpr int kRiffSizeOffset = 4;
constexpr int kDataSizeOffset = 40;
// The RIFF size counts everything after its own field.
constexpr qint64 kRiffOverhead = WavWriter::kHeaderSize - 8;

void put16(char *at, quint16 value)
{
    qToLittleEndian(value, at);
}
void put32(char *at, quint32 value)
{
    qToLittleEndian(value, at);
}

// Sizes past 4 GiB cannot be written; they stop at the largest value.
quint32 clamp32(qint64 value)
{
    return static_cast<quint32>(qMin<qint64>(value, std::numeric_limits<quint32>::max()));
}

} // namespace

WavWriter::WavWriter(const QString &path, int sampleRate, int channels, int bitsPerSample, QObject *parent)
    : QIODevice(parent)
    , file_(path)
    , sampleRate_(sampleRate)
    , channels_(channels)
    , bitsPerSample_(bitsPerSample)
{
}

WavWriter::~WavWriter()
{
    close();
}

bool WavWriter::open(OpenMode mode)
{
    // Truncate: an existing file at the path is overwritten.
    if (!(mode & WriteOnly) || !file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Set only after the file opened, so discard never removes a file this writer did not create.
    created_ = true;
    dataBytes_ = 0;
    failed_ = false;
    // Sizes are zero here (RIFF 36, data 0), so the file is a valid empty WAV even if close never
    // runs.
    if (!writeHeader()) {
        discard();
        return false;
    }
    // Unbuffered, so every write reaches writeData and the byte count at once.
    return QIODevice::open(WriteOnly | Unbuffered);
}

void WavWriter::discard()
{
    if (file_.isOpen())
        file_.close();
    if (isOpen())
        QIODevice::close();
    if (created_)
        file_.remove();
    created_ = false;
}

bool WavWriter::writeHeader()
{
    std::array<char, kHeaderSize> h {};
    // Example: stereo 16-bit gives 4-byte frames, so at 48,000 Hz the byte rate written at 28 is
    // 192,000.
    const int blockAlign = channels_ * bitsPerSample_ / 8;
    std::memcpy(h.data(), "RIFF", 4);
    // With 1,000 data bytes the RIFF size is 1,036 and the data size 1,000.
    put32(h.data() + kRiffSizeOffset, clamp32(kRiffOverhead + dataBytes_));
    std::memcpy(h.data() + 8, "WAVEfmt ", 8);
    put32(h.data() + 16, kFmtChunkSize);
    put16(h.data() + 20, kFormatPcm);
    put16(h.data() + 22, static_cast<quint16>(channels_));
    put32(h.data() + 24, static_cast<quint32>(sampleRate_));
    put32(h.data() + 28, static_cast<quint32>(sampleRate_ * blockAlign));
    put16(h.data() + 32, static_cast<quint16>(blockAlign));
    put16(h.data() + 34, static_cast<quint16>(bitsPerSample_));
    std::memcpy(h.data() + 36, "data", 4);
    put32(h.data() + kDataSizeOffset, clamp32(dataBytes_));
    return file_.seek(0) && file_.write(h.data(), h.size()) == kHeaderSize;
}

qint64 WavWriter::writeData(const char *data, qint64 size)
{
    const qint64 written = file_.write(data, size);
    // A partial write is still counted, so the patched header matches the bytes on disk.
    if (written != size)
        failed_ = true;
    if (written > 0)
        dataBytes_ += written;
    return written;
}

void WavWriter::close()
{
    // Makes close a no-op after discard or an earlier close, including the one from the
    // destructor.
    if (!file_.isOpen())
        return;
    if (!writeHeader() || !file_.flush())
        failed_ = true;
    file_.close();
    QIODevice::close();
}

} // namespace pellaro::audio
