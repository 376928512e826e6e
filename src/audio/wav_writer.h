#pragma once

#include <QFile>
#include <QIODevice>

namespace pellaro::audio {

// A WAV file written as it is recorded: the canonical 44-byte header first,
// its RIFF and data sizes patched in when the file is closed.  A write-only
// device, so that an audio input can push into it.
class WavWriter final : public QIODevice {
    Q_OBJECT
public:
    static constexpr int kHeaderSize = 44;

    WavWriter(
        const QString &path, int sampleRate, int channels, int bitsPerSample, QObject *parent = nullptr);
    ~WavWriter() override;

    // Creates the file with its header; false when that fails.
    bool open(OpenMode mode) override;
    // Patches the sizes and closes the file.
    void close() override;
    // Closes and deletes the file this writer created: a recording that
    // could not start leaves no file behind.
    void discard();

    qint64 dataBytes() const { return dataBytes_; }
    bool failed() const { return failed_; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    bool writeHeader();

    QFile file_;
    int sampleRate_;
    int channels_;
    int bitsPerSample_;
    qint64 dataBytes_ = 0;
    bool failed_ = false;
    bool created_ = false;
};

} // namespace pellaro::audio
