#include "audio/qt_audio_recorder.h"

#include "audio/wav_writer.h"

#include <QAudioDeviceInfo>
#include <QDebug>

namespace pellaro::audio {

namespace {

constexpr qint64 kMillisecondsPerSecond = 1000;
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
    : Recorder(parent)
{
}

QtAudioRecorder::~QtAudioRecorder()
{
    finish();
}

QStringList QtAudioRecorder::audioInputs() const
{
    QStringList names;
    for (const QAudioDeviceInfo &device : QAudioDeviceInfo::availableDevices(QAudio::AudioInput)) {
        const QString name = device.deviceName();
        if (!name.endsWith(QLatin1String(".monitor")) && !names.contains(name))
            names << name;
    }
    return names;
}

void QtAudioRecorder::record()
{
    if (recording_)
        return;
    QAudioDeviceInfo device;
    for (const QAudioDeviceInfo &candidate : QAudioDeviceInfo::availableDevices(QAudio::AudioInput)) {
        if (candidate.deviceName() == inputName_) {
            device = candidate;
            break;
        }
    }
    writer_ = new WavWriter(location_, kSampleRate, kChannels, kSampleBits, this);
    if (device.isNull() || !writer_->open(QIODevice::WriteOnly)) {
        qWarning().noquote() << "recording: cannot record" << inputName_ << "to" << location_;
        delete writer_;
        writer_ = nullptr;
        emit statusChanged(kStatusUnloaded);
        return;
    }
    input_ = new QAudioInput(device, recordingFormat(), this);
    connect(input_, &QAudioInput::stateChanged, this, &QtAudioRecorder::onInputState);
    recording_ = true;
    emit stateChanged(kStateRecording);
    emit statusChanged(kStatusStarting);
    input_->start(writer_);
}

void QtAudioRecorder::onInputState(QAudio::State state)
{
    if (!recording_)
        return;
    if (state == QAudio::ActiveState || state == QAudio::IdleState) {
        emit statusChanged(kStatusRecording);
    } else if (state == QAudio::StoppedState && input_ && input_->error() != QAudio::NoError) {
        qWarning() << "recording: the audio input stopped with error" << input_->error();
        stop();
    }
}

void QtAudioRecorder::stop()
{
    if (!recording_)
        return;
    finish();
    emit statusChanged(kStatusFinalizing);
    emit stateChanged(kStateStopped);
    emit statusChanged(kStatusLoaded);
}

void QtAudioRecorder::finish()
{
    recording_ = false;
    if (input_) {
        input_->disconnect(this);
        input_->stop();
        delete input_;
    }
    if (writer_) {
        writer_->close();
        if (writer_->failed())
            qWarning().noquote() << "recording: writing" << location_ << "failed";
        delete writer_;
        writer_ = nullptr;
    }
}

qint64 QtAudioRecorder::duration() const
{
    return writer_ ? writer_->dataBytes() * kMillisecondsPerSecond / kBytesPerSecond : 0;
}

} // namespace pellaro::audio
