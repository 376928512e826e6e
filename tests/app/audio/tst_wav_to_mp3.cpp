// WAV to MP3 on generated files: what is converted, what is refused, and that
// nothing recorded is lost when the conversion fails.  The MP3 files are
// checked with an independent decoder (mpg123).
#include "audio/wav_to_mp3.h"
#include "audio/wav_writer.h"
#include "wav_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pellaro::audio;

namespace {

// Each value is a way the input file or the disk is spoiled before converting.
enum class Damage { None, CutTo30Bytes, ZeroDataSize, FullDisk };

// The MP3 is written in a child process whose files may not grow past this.
constexpr rlim_t kFullDiskBytes = 4096;
// The samples in one MP3 frame; the decoded length may differ from the source by up to one frame.
constexpr int kMp3FrameSamples = 1152;

// Converts in a forked child, so the file-size limit applies to the child alone; success means the
// child exited normally with code 0.
bool convertWithFileSizeLimit(const QString &wav, const QString &mp3)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit limit { kFullDiskBytes, kFullDiskBytes };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // With SIGXFSZ ignored, a write past the limit fails instead of killing the child, so
        // wav2Mp3 sees the error and handles it.
        std::signal(SIGXFSZ, SIG_IGN);
        ::_exit(wav2Mp3(wav, mp3) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

Q_DECLARE_METATYPE(Damage)

class TestWavToMp3 : public QObject {
    Q_OBJECT
private slots:
    void convert_data();
    void convert();
    void writerPatchesTheSizes();
    void discardedWriterLeavesNoFile();
};

void TestWavToMp3::convert_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("bits");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<bool>("listChunk");
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<bool>("converted");

    QTest::newRow("2 s stereo 44.1 kHz") << 2 << 44100 << 16 << 2.0 << false << Damage::None << true;
    QTest::newRow("1 s mono 16 kHz") << 1 << 16000 << 16 << 1.0 << false << Damage::None << true;
    QTest::newRow("LIST chunk before data") << 2 << 44100 << 16 << 1.0 << true << Damage::None << true;
    // Even with a data size of 0, the converted length must match the 1 s of samples after the
    // header.
    QTest::newRow("data size 0 (cut short)")
        << 2 << 44100 << 16 << 1.0 << false << Damage::ZeroDataSize << true;
    QTest::newRow("8-bit") << 2 << 44100 << 8 << 1.0 << false << Damage::None << false;
    QTest::newRow("30-byte file") << 2 << 44100 << 16 << 1.0 << false << Damage::CutTo30Bytes << false;
    QTest::newRow("0 channels") << 0 << 44100 << 16 << 1.0 << false << Damage::None << false;
    QTest::newRow("3 channels") << 3 << 44100 << 16 << 1.0 << false << Damage::None << false;
    // Expected to fail because the MP3 for 2 s of stereo does not fit in the 4096 bytes allowed.
    QTest::newRow("full disk") << 2 << 44100 << 16 << 2.0 << false << Damage::FullDisk << false;
}

void TestWavToMp3::convert()
{
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(int, bits);
    QFETCH(double, seconds);
    QFETCH(bool, listChunk);
    QFETCH(Damage, damage);
    QFETCH(bool, converted);

    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("take.wav"));
    const QString mp3 = dir.filePath(QStringLiteral("take.mp3"));
    QVERIFY(audio_test::writeWav(wav, { channels, rate, bits, seconds, 440.0, listChunk }));
    QFile file(wav);
    if (damage == Damage::CutTo30Bytes)
        QVERIFY(file.resize(30));
    if (damage == Damage::ZeroDataSize) {
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Without a LIST chunk, offset 40 holds the data chunk's size: 36 bytes of RIFF and fmt,
        // then "data".
        QVERIFY(file.seek(40));
        QVERIFY(file.write(QByteArray(4, '\0')) == 4);
        file.close();
    }
    // The WAV is read after it is damaged, so a failed conversion can be shown to leave it byte
    // for byte the same.
    const QByteArray before = [&] {
        QFile f(wav);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    const bool ok = damage == Damage::FullDisk ? convertWithFileSizeLimit(wav, mp3) : wav2Mp3(wav, mp3);
    QCOMPARE(ok, converted);
    QCOMPARE(QFile::exists(mp3), converted);
    // A success replaces the WAV with the MP3; a failure keeps the WAV and leaves no MP3.
    QCOMPARE(QFile::exists(wav), !converted);
    if (!converted) {
        QFile f(wav);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        return;
    }
    const audio_test::Decoded decoded = audio_test::decodeMp3(mp3);
    QVERIFY(decoded.ok);
    QCOMPARE(decoded.channels, channels);
    QCOMPARE(decoded.sampleRate, rate);
    // One frame lasts 1152/44100 ≈ 0.026 s at 44.1 kHz and 0.072 s at 16 kHz.
    const double frame = double(kMp3FrameSamples) / rate;
    QVERIFY2(qAbs(decoded.seconds() - seconds) <= frame,
        qPrintable(QStringLiteral("decoded %1 s, expected %2 s").arg(decoded.seconds()).arg(seconds)));
    // The zero-crossing estimate must land within 5 Hz of the 440 Hz tone.
    QVERIFY2(qAbs(decoded.frequencyHz() - 440.0) < 5.0, qPrintable(QString::number(decoded.frequencyHz())));
}

void TestWavToMp3::writerPatchesTheSizes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.wav"));
    {
        WavWriter writer(path, 44100, 2, 16);
        QVERIFY(writer.open(QIODevice::WriteOnly));
        const QByteArray block(4000, '\x01');
        QCOMPARE(writer.write(block), qint64(block.size()));
        QCOMPARE(writer.write(block), qint64(block.size()));
        writer.close();
        QVERIFY(!writer.failed());
    }
    // Two 4000-byte blocks make 8000 bytes of data after the header.
    QCOMPARE(QFileInfo(path).size(), qint64(WavWriter::kHeaderSize + 8000));
    const auto format = readWavFormat(path);
    QVERIFY(format);
    QCOMPARE(format->channels, 2);
    QCOMPARE(format->sampleRate, 44100);
    QCOMPARE(format->bitsPerSample, 16);
    QCOMPARE(format->dataOffset, qint64(WavWriter::kHeaderSize));
    QCOMPARE(format->dataSize, qint64(8000));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.read(8);
    // The RIFF size at offset 4 is the file size minus 8, which is 36 + 8000 for a 44-byte header.
    QCOMPARE(qFromLittleEndian<quint32>(header.constData() + 4), quint32(36 + 8000));
}

// A recording that could not start deletes the file its writer created.
void TestWavToMp3::discardedWriterLeavesNoFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.wav"));
    WavWriter writer(path, 44100, 2, 16);
    QVERIFY(writer.open(QIODevice::WriteOnly));
    QVERIFY(QFile::exists(path));
    // discard() both closes the writer and removes the file it created.
    writer.discard();
    QVERIFY(!writer.isOpen());
    QVERIFY(!QFile::exists(path));
}

QTEST_GUILESS_MAIN(TestWavToMp3)
#include "tst_wav_to_mp3.moc"
