#pragma once

#include "audio/recorder.h"
#include "audio/recording_backend.h"

#include <QAudioInput>
#include <QPointer>

namespace pellaro::audio {

class WavWriter;

// The recorder on Qt's audio input (PulseAudio on a Linux desktop): the
// chosen input at 44100 Hz, 2 channels, 16-bit little endian, streamed into a
// WAV file.  Monitor sources (what the speakers play) are not listed.
//
// The audio input is released with deleteLater: it may be stopping inside
// one of its own signals, and Qt's code goes on running on it afterwards.
//
// It lives in the audio module (see ModuleRecorder), so it is a recording
// back end with the Recorder's signals and numbers rather than a Recorder.
class QtAudioRecorder final : public QObject, public RecordingBackend {
    Q_OBJECT
    Q_INTERFACES(pellaro::audio::RecordingBackend)
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    static constexpr int kSampleBits = 16;

    explicit QtAudioRecorder(QObject *parent = nullptr);
    ~QtAudioRecorder() override;

    QStringList audioInputs() const override;
    void setAudioInput(const QString &name) override { inputName_ = name; }
    void setOutputLocation(const QString &path) override { location_ = path; }
    QString outputLocation() const override { return location_; }
    void record() override;
    void stop() override;
    qint64 duration() const override;

signals:
    void statusChanged(int status);
    void stateChanged(int state);
    void failed();

private:
    enum class Phase {
        Idle,
        Recording,
        // Failed to start; failed() is on its way.
        Failing,
    };

    // Opens the file and the input; false when either cannot be opened.
    bool begin();
    void onInputState(QAudio::State state);
    enum FileFate { KeepFile, DeleteFile };

    // Releases the input and closes the file (or deletes it).
    void finish(FileFate fate);
    // Releases everything, deletes the file and reports failed() from the
    // event loop.
    void fail();
    void reportFailure();

    QString inputName_;
    QString location_;
    QPointer<QAudioInput> input_;
    WavWriter *writer_ = nullptr;
    Phase phase_ = Phase::Idle;
};

} // namespace pellaro::audio
