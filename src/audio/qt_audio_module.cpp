// The audio module: the Qt audio input, opened by ModuleRecorder on the
// first use of the program's recorder.
#include "audio/qt_audio_recorder.h"
#include "audio/recording_backend.h"

#include <QObject>

namespace pellaro::audio {

class QtAudioModule final : public QObject, public RecordingModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PELLARO_RECORDING_MODULE_IID)
    Q_INTERFACES(pellaro::audio::RecordingModule)
public:
    QObject *createBackend(QObject *parent) override { return new QtAudioRecorder(parent); }
};

} // namespace pellaro::audio

#include "qt_audio_module.moc"
