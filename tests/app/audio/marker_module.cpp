// A recording module as another user would plant it: loading it runs its code,
// which leaves a marker file (the file named by PELLARO_TEST_MODULE_MARKER),
// so a test can tell whether the program ever ran it.  Its back end records
// nothing and lists one input.
#include "audio/recording_backend.h"

#include <QObject>

#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr mode_t kMarkerMode = 0644;

[[gnu::constructor]] void leaveMarker()
{
    const char *marker = std::getenv("PELLARO_TEST_MODULE_MARKER");
    if (marker == nullptr)
        return;
    const int fd = ::open(marker, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, kMarkerMode);
    if (fd < 0)
        return;
    constexpr char kLine[] = "the planted module ran\n";
    [[maybe_unused]] const ssize_t written = ::write(fd, kLine, sizeof kLine - 1);
    ::close(fd);
}

} // namespace

namespace pellaro::audio {

class MarkerBackend final : public QObject, public RecordingBackend {
    Q_OBJECT
    Q_INTERFACES(pellaro::audio::RecordingBackend)
public:
    using QObject::QObject;

    QStringList audioInputs() const override { return { QStringLiteral("marker") }; }
    void setAudioInput(const QString &) override { }
    void setOutputLocation(const QString &path) override { location_ = path; }
    QString outputLocation() const override { return location_; }
    void record() override { }
    void stop() override { }
    qint64 duration() const override { return 0; }

signals:
    void statusChanged(int status);
    void stateChanged(int state);
    void failed();

private:
    QString location_;
};

class MarkerModule final : public QObject, public RecordingModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PELLARO_RECORDING_MODULE_IID)
    Q_INTERFACES(pellaro::audio::RecordingModule)
public:
    QObject *createBackend(QObject *parent) override { return new MarkerBackend(parent); }
};

} // namespace pellaro::audio

#include "marker_module.moc"
