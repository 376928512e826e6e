#pragma once

#include <QString>
#include <QStringList>

namespace pellaro::audio {

// start()'s answers: recording asked to start, no input at all, no input of
// the mouse.
inline constexpr int kStartRecording = 1;
inline constexpr int kNoAudioInput = -1;
inline constexpr int kNoMouseInput = -2;

struct InputChoice {
    int result = kNoAudioInput;
    QString input; // with kStartRecording
};

// The mouse's input among `inputs`: the first name holding "pellaro" or
// "Tobrin" with exactly that case, else the first holding either in any case.
// A ".monitor" source (what the speakers play) is never chosen.
InputChoice chooseRecordingInput(const QStringList &inputs);

// `milliseconds` as "minutes:seconds", each at least two digits.
QString formatRecordTime(qint64 milliseconds);

} // namespace pellaro::audio
