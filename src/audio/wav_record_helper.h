#pragma once

#include "audio/recorder.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace pellaro::audio {

// Records the mouse's sound-card microphone to a WAV file in the "WavFiles"
// folder, converts it to MP3 when the recording stops, and opens the folder.
// Keeps the hub's `record_states` and `record_time` up to date through its
// binding.  GUI thread only.
class WavRecordHelper final : public QObject {
    Q_OBJECT
public:
    static constexpr int kTickMs = 1000;
    static constexpr int kUnloadedDelayMs = 2000;

    // What the helper needs from the rest of the program; the defaults leave
    // the properties alone, open the folder with the desktop services, time
    // with Qt timers and convert on a worker thread.
    struct Binding {
        std::function<void(int)> setRecordStates;
        std::function<void(const QString &)> setRecordTime;
        std::function<QString()> wavFilesPath;
        std::function<void(const QUrl &)> openFolder;
        std::function<void(int ms, std::function<void()>)> singleShot;
        // Converts wav to mp3 and calls `done` on the GUI thread afterwards.
        std::function<void(const QString &wav, const QString &mp3, std::function<void()> done)> convert;
    };

    // The program's helper, recording with the Qt audio input; made on first
    // use, destroyed with the application.
    static WavRecordHelper *Instance();

    WavRecordHelper(Recorder *recorder, Binding binding, QObject *parent = nullptr);
    ~WavRecordHelper() override;

    // Replaces the binding; unset members keep their defaults.
    void setBinding(Binding binding);

    // 1 when recording was asked to start (also while one runs), -1 without
    // any audio input, -2 without the mouse's.  A recording asked for that
    // cannot start (its input or its file cannot be opened) sets the
    // unavailable status afterwards and leaves no file.
    int start();
    void stop();
    // See wav_to_mp3.h.
    static bool wav2Mp3(const QString &wavPath, const QString &mp3Path);

    // One tick of the duration timer (every second while recording).
    void onRecordTick();
    bool tickRunning() const;
    Recorder *recorder() const { return recorder_; }

private:
    void onRecorderStatusChanged(int status);
    void onRecorderStateChanged(int state);
    void onRecorderFailed();
    void unloadedDelayPassed();
    void conversionDone();
    void setStates(int value);
    void setTime(const QString &value);

    Recorder *recorder_;
    QPointer<QTimer> timer_;
    Binding binding_;
    int lastStatus_ = kStatusUnavailable;
    int state_ = kStateStopped;
};

} // namespace pellaro::audio
