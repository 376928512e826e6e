/*
 * Builds PCM WAV files for the audio tests and reads back what mpg123 decodes from an MP3.
 * writeWav makes a half-amplitude sine tone: 8-bit unsigned or 16-bit signed little-endian
 * samples, interleaved by channel. It writes them after a RIFF/fmt header, with an optional LIST
 * chunk placed before the data chunk. decodeMp3 has mpg123 write a WAV into a temporary folder and
 * takes the channels, rate and PCM from its 44-byte header. The two Decoded methods then estimate
 * the duration and the tone's frequency from that PCM.
 */
#include "wav_fixture.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>

namespace audio_test {

namespace {

// Appends the value as two little-endian bytes, the byte order every WAV field uses.
void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

} // namespace

bool writeWav(const QString &path, const WavSpec &spec)
{
    const int bytesPerSample = spec.bitsPerSample / 8;
    // The frame count is truncated, so 1.0 s at 44100 Hz gives 44100 frames; with 0 channels no
    // samples are written, but the header still is.
    const int frames = static_cast<int>(spec.seconds * spec.sampleRate);
    QByteArray samples;
    samples.reserve(frames * spec.channels * bytesPerSample);
    for (int i = 0; i < frames; ++i) {
        // The amplitude of 0.5 leaves headroom: 16-bit peaks reach about ±16383, 8-bit ones about
        // 128 ± 63.
        const double v = std::sin(2.0 * M_PI * spec.toneHz * i / spec.sampleRate) * 0.5;
        for (int c = 0; c < spec.channels; ++c) {
            if (bytesPerSample == 1)
                samples.append(static_cast<char>(static_cast<quint8>(128 + v * 127)));
            else
                put16(samples, static_cast<quint16>(static_cast<qint16>(v * 32767)));
        }
    }
    QByteArray out("RIFF");
    QByteArray body("WAVEfmt ");
    // The fmt chunk: size 16, format 1 (integer PCM), channels, rate, byte rate and block align;
    // for stereo 16-bit at 44100 Hz these are 176400 and 4.
    put32(body, 16);
    put16(body, 1);
    put16(body, static_cast<quint16>(spec.channels));
    put32(body, static_cast<quint32>(spec.sampleRate));
    put32(body, static_cast<quint32>(spec.sampleRate * spec.channels * bytesPerSample));
    put16(body, static_cast<quint16>(spec.channels * bytesPerSample));
    put16(body, static_cast<quint16>(spec.bitsPerSample));
    if (spec.listChunkBeforeData) {
        // The length is given explicitly so the embedded zero bytes stay in the 18-byte payload.
        const QByteArray info("INFOISFT\x06\x00\x00\x00tests\x00", 18);
        body.append("LIST");
        put32(body, static_cast<quint32>(info.size()));
        body.append(info);
    }
    body.append("data");
    put32(body, static_cast<quint32>(samples.size()));
    body.append(samples);
    // The RIFF size counts everything after this field, from "WAVE" to the end: the file size
    // minus 8.
    put32(out, static_cast<quint32>(body.size()));
    out.append(body);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

double Decoded::seconds() const
{
    // Each decoded sample is 2 bytes, so 176400 bytes of stereo at 44100 Hz come to 1.0 s;
    // anything not decoded gives 0.
    return ok && channels > 0 && sampleRate > 0 ? double(pcm.size()) / (2.0 * channels * sampleRate) : 0.0;
}

double Decoded::frequencyHz(double maxSeconds) const
{
    const auto *s = reinterpret_cast<const qint16 *>(pcm.constData());
    const qsizetype frames = qMin<qsizetype>(
        pcm.size() / (2 * qMax(1, channels)), static_cast<qsizetype>(maxSeconds * sampleRate));
    int crossings = 0;
    for (qsizetype i = 1; i < frames; ++i) {
        // Only the first channel is read, stepping by the channel count; each change of sign is
        // one zero crossing.
        if ((s[(i - 1) * channels] < 0) != (s[i * channels] < 0))
            ++crossings;
    }
    // A sine crosses zero twice per cycle, so 880 crossings over 1 s of frames give 440 Hz.
    return frames > 0 ? crossings / 2.0 / (double(frames) / sampleRate) : 0.0;
}

Decoded decodeMp3(const QString &path)
{
    Decoded d;
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("decoded.wav"));
    QProcess mpg123;
    // -q keeps mpg123 quiet and -w makes it write the decoded audio as a WAV file to the temporary
    // path.
    mpg123.start(QStringLiteral("mpg123"), { QStringLiteral("-q"), QStringLiteral("-w"), wav, path });
    // The decode may take up to 60 s; a timeout or a non-zero exit leaves ok false.
    if (!mpg123.waitForFinished(60000) || mpg123.exitCode() != 0)
        return d;
    QFile file(wav);
    if (!file.open(QIODevice::ReadOnly))
        return d;
    const QByteArray all = file.readAll();
    // mpg123 writes the canonical 44-byte header.
    if (all.size() < 44)
        return d;
    // In the 44-byte header, the channel count sits at offset 22 and the sample rate at offset 24.
    d.channels = qFromLittleEndian<quint16>(all.constData() + 22);
    d.sampleRate = static_cast<int>(qFromLittleEndian<quint32>(all.constData() + 24));
    d.pcm = all.mid(44);
    d.ok = true;
    return d;
}

} // namespace audio_test
