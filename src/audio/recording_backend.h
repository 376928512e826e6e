#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtPlugin>

namespace pellaro::audio {

// What a recorder does, without its signals (Recorder adds them).  A back end
// in a module is a QObject that also declares the Recorder's three signals by
// name (statusChanged(int), stateChanged(int), failed()), so the program
// joins them by name whichever module made it.
class RecordingBackend {
public:
    virtual ~RecordingBackend() = default;

    // The names of the audio inputs that may be recorded.
    virtual QStringList audioInputs() const = 0;
    virtual void setAudioInput(const QString &name) = 0;
    // The WAV file of the next recording.
    virtual void setOutputLocation(const QString &path) = 0;
    virtual QString outputLocation() const = 0;
    virtual void record() = 0;
    virtual void stop() = 0;
    // Milliseconds recorded so far.
    virtual qint64 duration() const = 0;
};

// The root object of a module that makes recording back ends.
class RecordingModule {
public:
    virtual ~RecordingModule() = default;

    // A new back end, a QObject that is a RecordingBackend, owned by `parent`.
    virtual QObject *createBackend(QObject *parent) = 0;
};

} // namespace pellaro::audio

#define PELLARO_RECORDING_BACKEND_IID "org.pellaro.RecordingBackend/1.0"
#define PELLARO_RECORDING_MODULE_IID "org.pellaro.RecordingModule/1.0"
Q_DECLARE_INTERFACE(pellaro::audio::RecordingBackend, PELLARO_RECORDING_BACKEND_IID)
Q_DECLARE_INTERFACE(pellaro::audio::RecordingModule, PELLARO_RECORDING_MODULE_IID)
