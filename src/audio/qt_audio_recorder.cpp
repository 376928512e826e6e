/*
 * Records from a named Qt audio input into a WavWriter, with phase_ guarding every transition.
 * record() moves Idle to Recording and reports the recording state and starting status before
 * begin() opens the file and the input; onInputState turns the input's states into statuses or
 * into stop() or fail(). stop() keeps the file, while fail() deletes it and queues reportFailure,
 * which emits failed() only if the phase is still Failing. finish() is where the input and writer
 * are released, for stop, fail and the destructor alike.
 */
#include "audio/qt_audio_recorder.h"

#include "audio/wav_writer.h"

#include <QAudioDeviceInfo>
#include <QDebug>

namespace pellaro::audio {

namespace {

constexpr qint64 kMillisecondsPerSecond = 1000;
// 44100 × 2 × 2 = 176400 bytes per second of audio.
constexpr qint64 kBytesPerSecond
    = qint64(QtAudioRecorder::kSampleRate) * QtAudioRecorder::kChannels * (QtAudioRecorder::kSampleBits / 8);

QAudioFormat recordingFormat()
{
    QAudioFormat format;
    format.setSampleRate(QtAudioRecorder::kSampleRate);
    format.setChannelCount(QtAudioRecorder::kChannels);
    format.setSampleSize(QtAudioRecorder::kSampleBits);
    format.setSampleType(QAudioFormat::SignedInt);
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setCodec(QStringLiteral("audio/pcm"));
    return format;
}

} // namespace

QtAudioRecorder::QtAudioRecorder(QObject *parent)
    : QObject(parent)
{
}

QtAudioRecorder::~QtAudioRecorder()
{
    phase_ = Phase::Idle;
    // A recording still running when the recorder goes has its file kept, as stop() would.
    finish(KeepFile);
}

QStringList QtAudioRecorder::audioInputs() const
{
    QStringList names;
    for (const QAudioDeviceInfo &device : QAudioDeviceInfo::availableDevices(QAudio::AudioInput)) {
        const QString name = device.deviceName();
        // A name that appears more than once is listed only once.
        if (!name.endsWith(QLatin1String(".monitor")) && !names.contains(name))
            names << name;
    }
    return names;
}

void QtAudioRecorder::record()
{
    // Ignored while recording, and while Failing, since failed() for the last attempt is still
    // queued.
    if (phase_ != Phase::Idle)
        return;
    // Reported before the input starts: it may become active inside start().
    phase_ = Phase::Recording;
    emit stateChanged(kStateRecording);
    emit statusChanged(kStatusStarting);
    // The input may also have failed inside begin(), through its own signal.
    if (!begin() && phase_ == Phase::Recording)
        fail();
}

bool QtAudioRecorder::begin()
{
    QAudioDeviceInfo device;
    // The first input whose name equals inputName_ exactly; an unknown or empty name leaves the
    // device null.
    for (const QAudioDeviceInfo &candidate : QAudioDeviceInfo::availableDevices(QAudio::AudioInput)) {
        if (candidate.deviceName() == inputName_) {
            device = candidate;
            break;
        }
    }
    if (device.isNull()) {
        qWarning().noquote() << "recording: no audio input named" << inputName_;
        return false;
    }
    writer_ = new WavWriter(location_, kSampleRate, kChannels, kSampleBits, this);
    if (!writer_->open(QIODevice::WriteOnly)) {
        qWarning().noquote() << "recording: cannot write" << location_;
        return false;
    }
    input_ = new QAudioInput(device, recordingFormat(), this);
    connect(input_, &QAudioInput::stateChanged, this, &QtAudioRecorder::onInputState);
    input_->start(writer_);
    // start() may emit stateChanged at once; if onInputState already stopped or failed the
    // recording, the phase has changed, and record() then sees that and does not fail a second
    // time.
    if (phase_ != Phase::Recording)
        return false;
    // An input that cannot be opened says so at once, without a signal.
    if (input_->error() != QAudio::NoError || input_->state() == QAudio::StoppedState) {
        qWarning().noquote() << "recording: cannot open the audio input" << inputName_ << "error"
                             << input_->error();
        return false;
    }
    return true;
}

void QtAudioRecorder::onInputState(QAudio::State state)
{
    if (phase_ != Phase::Recording)
        return;
    // IdleState means the input is open but no data has come yet; it is still reported as
    // recording.
    if (state == QAudio::ActiveState || state == QAudio::IdleState) {
        emit statusChanged(kStatusRecording);
    } else if (state == QAudio::StoppedState && input_ && input_->error() != QAudio::NoError) {
        qWarning() << "recording: the audio input stopped with error" << input_->error();
        // What was recorded is kept; an input that failed before any sound
        // arrived never started.
        if (writer_ && writer_->dataBytes() > 0)
            stop();
        else
            fail();
    }
}

void QtAudioRecorder::stop()
{
    if (phase_ != Phase::Recording)
        return;
    phase_ = Phase::Idle;
    // Finished before the signals, so the file is closed by the time the stopped state is reported
    // and a listener converts it. Statuses go finalizing, stopped, loaded.
    finish(KeepFile);
    emit statusChanged(kStatusFinalizing);
    emit stateChanged(kStateStopped);
    emit statusChanged(kStatusLoaded);
}

void QtAudioRecorder::finish(FileFate fate)
{
    // input_ is cleared and disconnected before stop(), so the StoppedState that stop() emits
    // reaches no handler here.
    if (QAudioInput *input = input_.data(); input != nullptr) {
        input_.clear();
        input->disconnect(this);
        input->stop();
        input->deleteLater();
    }
    if (writer_) {
        if (fate == DeleteFile) {
            // A recording that failed to start leaves no file behind.
            writer_->discard();
        } else {
            writer_->close();
            if (writer_->failed())
                qWarning().noquote() << "recording: writing" << location_ << "failed";
        }
        // The writer is deleted at once, unlike the input, which may still be inside one of its
        // own signals.
        delete writer_;
        writer_ = nullptr;
    }
}

void QtAudioRecorder::fail()
{
    // Failing is set before finish() so that record() stays ignored until failed() has been sent.
    phase_ = Phase::Failing;
    finish(DeleteFile);
    // Never from inside record() or the input's own signal: the listeners
    // may start the next recording at once.
    QMetaObject::invokeMethod(this, &QtAudioRecorder::reportFailure, Qt::QueuedConnection);
}

void QtAudioRecorder::reportFailure()
{
    // Only one failed() per failure; going Idle before emitting lets a listener's record() start
    // anew.
    if (phase_ != Phase::Failing)
        return;
    phase_ = Phase::Idle;
    emit failed();
}

qint64 QtAudioRecorder::duration() const
{
    // Multiplies before dividing to keep milliseconds: 352800 bytes × 1000 / 176400 = 2000 ms.
    // With no writer (after stop or fail) it is 0.
    return writer_ ? writer_->dataBytes() * kMillisecondsPerSecond / kBytesPerSecond : 0;
}

} // namespace pellaro::audio
