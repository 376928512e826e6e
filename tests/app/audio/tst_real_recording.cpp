// One real recording through the hub: a PulseAudio daemon of the test's own
// with a pipe source named after the mouse and another one, the daemon's
// default, a 1 kHz tone written into the mouse's and a 440 Hz tone into the
// other for 3 s, recorded through recordWav("on"/"off") with the program's
// recorder, and the MP3 in "WavFiles" decoded by mpg123: the tone proves that
// the input was chosen by its name, not taken as the default.
#include "audio/wav_record_helper.h"
#include "core/settings_helper.h"
#include "hub/desktop_hub_platform.h"
#include "hub_rig.h"
#include "wav_fixture.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr double kToneHz = 1000.0;
constexpr double kOtherToneHz = 440.0;
constexpr double kToneSeconds = 3.0;
constexpr int kRecordingStatus = 5;
constexpr int kConvertedStatus = 7;

char *programName()
{
    static char name[] = "tst_real_recording";
    return name;
}

void noPush(const char *, const char *, int) { }

class UrlCatcher : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl &url) { urls << url; }

public:
    QList<QUrl> urls;
};

// Writes a sine tone of kToneSeconds as raw 44.1 kHz 16-bit stereo samples
// into a pipe source's file.
std::unique_ptr<QProcess> startTone(const QString &fifo, double hz)
{
    auto sox = std::make_unique<QProcess>();
    sox->start(QStringLiteral("sox"),
        { "-n", "-r", "44100", "-c", "2", "-b", "16", "-e", "signed-integer", "-t", "raw", fifo, "synth",
            QString::number(kToneSeconds), "sine", QString::number(hz) });
    return sox;
}

// What pactl prints for `args` on the test's daemon, trimmed.
QString pactl(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), args);
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return QStringLiteral("pactl failed: ") + QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

class TestRealRecording : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void toneBecomesAnMp3OfTheRightLength();

private:
    QTemporaryDir home_;
    QProcess pulse_;
    QString otherFifo_;
    std::unique_ptr<SettingsHelper> settings_;
    UrlCatcher catcher_;
};

void TestRealRecording::initTestCase()
{
    QVERIFY(home_.isValid());
    const QString runtime = home_.filePath(QStringLiteral("runtime"));
    QVERIFY(QDir().mkpath(runtime));
    const QString socket = home_.filePath(QStringLiteral("pulse.sock"));
    qputenv("HOME", home_.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    qputenv("XDG_DATA_HOME", home_.filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", home_.filePath("config").toUtf8());
    qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());

    // The mouse's microphone as a pipe source, another microphone that is the
    // daemon's default, and speakers whose monitor source must never be the
    // one recorded.
    otherFifo_ = home_.filePath(QStringLiteral("desk.fifo"));
    pulse_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    pulse_.start(QStringLiteral("pulseaudio"),
        { "-n", "--daemonize=no", "--exit-idle-time=-1", "--log-level=error", "-L",
            "module-native-protocol-unix auth-anonymous=1 socket=" + socket, "-L",
            "module-pipe-source source_name=desk_mic file=" + otherFifo_ + " format=s16le rate=44100 channels=2",
            "-L",
            "module-pipe-source source_name=pellaro_mic file=" + home_.filePath("mic.fifo")
                + " format=s16le rate=44100 channels=2",
            "-L", "module-null-sink sink_name=speakers" });
    QVERIFY(pulse_.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket) && QFile::exists(home_.filePath("mic.fifo")), 10000);
    QCOMPARE(pactl({ "set-default-source", "desk_mic" }), QString());
    QCOMPARE(pactl({ "get-default-source" }), QStringLiteral("desk_mic"));

    QCoreApplication::setOrganizationName("Norvik");
    QCoreApplication::setApplicationName("Pellaro");
    SettingsHelper::setPushFunction(&noPush);
    settings_ = std::make_unique<SettingsHelper>();
    char *argv[] = { programName() };
    settings_->init(argv);
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher_, "open");
}

void TestRealRecording::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    SettingsHelper::setPushFunction(nullptr);
    pulse_.terminate();
    pulse_.waitForFinished(5000);
}

void TestRealRecording::toneBecomesAnMp3OfTheRightLength()
{
    HubRig rig(std::make_unique<DesktopHubPlatform>(*settings_));
    QCOMPARE(rig.hub->recordWav(QStringLiteral("on")), 1);
    QTRY_COMPARE_WITH_TIMEOUT(int(rig.hub->record_states()), kRecordingStatus, 10000);

    // The default microphone is offered another tone at the same time.  The
    // daemon drains a pipe source only while it is recorded, so the writer of
    // the source not recorded waits until it is ended.
    std::unique_ptr<QProcess> other = startTone(otherFifo_, kOtherToneHz);
    std::unique_ptr<QProcess> sox = startTone(home_.filePath("mic.fifo"), kToneHz);
    QVERIFY(other->waitForStarted() && sox->waitForStarted());
    auto *recorder = pellaro::audio::WavRecordHelper::Instance()->recorder();
    QTRY_VERIFY_WITH_TIMEOUT(recorder->duration() >= qint64(kToneSeconds * 1000), 20000);

    QCOMPARE(rig.hub->recordWav(QStringLiteral("off")), 1);
    other->kill();
    other->waitForFinished();
    const bool toneWritten = (sox->state() == QProcess::NotRunning || sox->waitForFinished(5000))
        && sox->exitStatus() == QProcess::NormalExit && sox->exitCode() == 0;
    if (!toneWritten)
        sox->kill();
    QTRY_COMPARE_WITH_TIMEOUT(int(rig.hub->record_states()), kConvertedStatus, 30000);
    QCOMPARE(rig.hub->record_time(), QString());

    const QDir folder(settings_->getWavFilesPath());
    QCOMPARE(catcher_.urls, QList<QUrl> { QUrl::fromLocalFile(folder.path()) });
    QCOMPARE(folder.entryList({ "*.wav" }, QDir::Files), QStringList());
    const QStringList mp3s = folder.entryList({ "*.mp3" }, QDir::Files);
    QCOMPARE(mp3s.size(), 1);
    const audio_test::Decoded decoded = audio_test::decodeMp3(folder.filePath(mp3s.first()));
    QVERIFY(decoded.ok);
    QCOMPARE(decoded.channels, 2);
    QVERIFY2(qAbs(decoded.seconds() - kToneSeconds) < 0.5, qPrintable(QString::number(decoded.seconds())));
    const double hz = decoded.frequencyHz(2.0);
    qInfo("recorded %.3f s, %.1f Hz", decoded.seconds(), hz);
    QVERIFY2(qAbs(hz - kToneHz) < 20.0, qPrintable(QString::number(hz)));
    QVERIFY2(toneWritten, "the mouse's source was drained");
}

QTEST_MAIN(TestRealRecording)
#include "tst_real_recording.moc"
