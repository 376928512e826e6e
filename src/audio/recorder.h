#pragma once

#include "audio/recorder_status.h"
#include "audio/recording_backend.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace pellaro::audio {

// The recorder's states; a stopped recording is what the conversion waits for.
enum RecorderState : int {
    kStateStopped = 0,
    kStateRecording = 1,
    kStatePaused = 2,
};

// Records one audio input to a WAV file (44100 Hz, 2 channels, 16-bit little
// endian).  Statuses and states are reported on the recorder's thread (the
// GUI thread) with the numbers above.
//
// A recording that cannot start (its input or its file cannot be opened, or
// the input fails before any sound arrived) reports failed() instead of the
// stopped state, after record() has returned: nothing was recorded and no
// file is left, so there is nothing to convert.
class Recorder : public QObject, public RecordingBackend {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void statusChanged(int status);
    void stateChanged(int state);
    void failed();
};

} // namespace pellaro::audio
