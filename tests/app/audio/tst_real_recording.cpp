// One real recording through the hub: a PulseAudio daemon of the test's own
// with a pipe source named after the mouse and another one, the daemon's
// default, a 1 kHz tone written into the mouse's and a 440 Hz tone into the
// other for 3 s, recorded through recordWav("on"/"off") with the program's
// recorder, and the MP3 in "WavFiles" decoded by mpg123: the tone proves that
// the input was chosen by its name, not taken as the default.  Then the
// recordings that cannot start (the file, the input) and an input that fails
// while it records, on the same daemon.
#include "audio/qt_audio_recorder.h"
#include "audio/wav_record_helper.h"
#include "core/settings_helper.h"
#include "hub/desktop_hub_platform.h"
#include "hub_rig.h"
#include "wav_fixture.h"

#include <QAudioInput>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr double kToneHz = 1000.0;
constexpr double kOtherToneHz = 440.0;
constexpr double kToneSeconds = 3.0;
constexpr int kUnavailableStatus = 0;
constexpr int kStartingStatus = 4;
constexpr int kRecordingStatus = 5;
constexpr int kConvertedStatus = 7;
constexpr int kStoppedState = 0;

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

// Every WAV file under `root`.
QStringList wavFilesUnder(const QString &root)
{
    QStringList found;
    QDirIterator it(root, { QStringLiteral("*.wav") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

} // namespace

class TestRealRecording : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void toneBecomesAnMp3OfTheRightLength();
    void recordingWhoseFileCannotBeWrittenSaysSo();
    void recordingOfAnInputThatCannotBeOpenedSaysSo();
    // Last: it ends the sound server.
    void inputFailingWhileRecordingKeepsWhatWasRecorded();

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
            "module-pipe-source source_name=desk_mic file=" + otherFifo_
                + " format=s16le rate=44100 channels=2",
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

// The "WavFiles" folder taken by a file: the start is still asked for (1),
// then the recorder's unavailable status arrives, no WAV file is left and no
// folder is opened.
void TestRealRecording::recordingWhoseFileCannotBeWrittenSaysSo()
{
    const QString folder = settings_->getWavFilesPath();
    const QString aside = folder + QStringLiteral(".aside");
    QVERIFY(QDir().rename(folder, aside));
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const qsizetype opened = catcher_.urls.size();

    {
        HubRig rig(std::make_unique<DesktopHubPlatform>(*settings_));
        QSignalSpy states(rig.hub.get(), &BizDelegate::record_statesChanged);
        QCOMPARE(rig.hub->recordWav(QStringLiteral("on")), 1);
        QTRY_COMPARE_WITH_TIMEOUT(int(rig.hub->record_states()), kUnavailableStatus, 10000);
        QCOMPARE(states.size(), 2);
        QCOMPARE(rig.hub->record_time(), QString());
        rig.hub->recordWav(QStringLiteral("off"));
    }

    QCOMPARE(wavFilesUnder(home_.path()), QStringList());
    QCOMPARE(catcher_.urls.size(), opened);
    QVERIFY(QFile::remove(folder));
    QVERIFY(QDir().rename(aside, folder));
}

// The recorder asked for an input that is not there: the starting status,
// then failed() once the event loop runs (never inside record()), and no
// file; the next recording can be asked for at once.
void TestRealRecording::recordingOfAnInputThatCannotBeOpenedSaysSo()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    pellaro::audio::QtAudioRecorder recorder;
    QSignalSpy statuses(&recorder, &pellaro::audio::QtAudioRecorder::statusChanged);
    QSignalSpy states(&recorder, &pellaro::audio::QtAudioRecorder::stateChanged);
    QSignalSpy failed(&recorder, &pellaro::audio::QtAudioRecorder::failed);
    recorder.setAudioInput(QStringLiteral("gone_mic"));
    recorder.setOutputLocation(dir.filePath(QStringLiteral("gone.wav")));
    recorder.record();
    QCOMPARE(failed.size(), 0);
    QVERIFY(failed.wait(5000));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(statuses.size(), 1);
    QCOMPARE(statuses.at(0).at(0).toInt(), kStartingStatus);
    QCOMPARE(states.size(), 1); // recording asked for, never a stopped state to convert
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("gone.wav"))));
    QCOMPARE(recorder.duration(), qint64(0));

    recorder.record();
    QCOMPARE(statuses.size(), 2);
    QVERIFY(failed.wait(5000));
}

// The sound server ends while the mouse's input records: what was recorded
// is kept and stopped as usual, and the input is released only after its
// own state signal has returned (another slot on that signal still runs and
// finds it alive).
void TestRealRecording::inputFailingWhileRecordingKeepsWhatWasRecorded()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString wav = dir.filePath(QStringLiteral("cut.wav"));
    pellaro::audio::QtAudioRecorder recorder;
    QSignalSpy states(&recorder, &pellaro::audio::QtAudioRecorder::stateChanged);
    QSignalSpy failed(&recorder, &pellaro::audio::QtAudioRecorder::failed);
    recorder.setAudioInput(QStringLiteral("pellaro_mic"));
    recorder.setOutputLocation(wav);
    recorder.record();
    QPointer<QAudioInput> input = recorder.findChild<QAudioInput *>();
    QVERIFY(input);
    bool laterSlotRan = false;
    bool aliveInLaterSlot = false;
    QObject probe;
    connect(input, &QAudioInput::stateChanged, &probe, [&](QAudio::State state) {
        if (state != QAudio::StoppedState)
            return;
        laterSlotRan = true;
        aliveInLaterSlot = !input.isNull();
    });

    std::unique_ptr<QProcess> sox = startTone(home_.filePath("mic.fifo"), kToneHz);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.duration() >= 1000, 20000);
    pulse_.kill();
    QVERIFY(pulse_.waitForFinished(5000));
    QTRY_VERIFY_WITH_TIMEOUT(!states.isEmpty() && states.last().at(0).toInt() == kStoppedState, 10000);
    sox->kill();
    sox->waitForFinished();

    QVERIFY(laterSlotRan);
    QVERIFY(aliveInLaterSlot);
    QTRY_VERIFY(input.isNull());
    QCOMPARE(failed.size(), 0);
    QVERIFY(QFileInfo(wav).size() > 44);
}

QTEST_MAIN(TestRealRecording)
#include "tst_real_recording.moc"
