// One real recording through the hub: a PulseAudio daemon of the test's own
// with a pipe source named after the mouse, a 1 kHz tone written into it for
// 3 s, recorded through recordWav("on"/"off") with the program's recorder, and
// the MP3 in "WavFiles" decoded by mpg123.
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

    // The mouse's microphone as a pipe source, and speakers whose monitor
    // source must never be the one recorded.
    pulse_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    pulse_.start(QStringLiteral("pulseaudio"),
        { "-n", "--daemonize=no", "--exit-idle-time=-1", "--log-level=error", "-L",
            "module-native-protocol-unix auth-anonymous=1 socket=" + socket, "-L",
            "module-pipe-source source_name=pellaro_mic file=" + home_.filePath("mic.fifo")
                + " format=s16le rate=44100 channels=2",
            "-L", "module-null-sink sink_name=speakers" });
    QVERIFY(pulse_.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket) && QFile::exists(home_.filePath("mic.fifo")), 10000);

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

    QProcess sox;
    sox.start(QStringLiteral("sox"),
        { "-n", "-r", "44100", "-c", "2", "-b", "16", "-e", "signed-integer", "-t", "raw",
            home_.filePath("mic.fifo"), "synth", QString::number(kToneSeconds), "sine",
            QString::number(kToneHz) });
    QVERIFY(sox.waitForFinished(30000));
    QCOMPARE(sox.exitCode(), 0);
    auto *recorder = pellaro::audio::WavRecordHelper::Instance()->recorder();
    QTRY_VERIFY_WITH_TIMEOUT(recorder->duration() >= qint64(kToneSeconds * 1000), 20000);

    QCOMPARE(rig.hub->recordWav(QStringLiteral("off")), 1);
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
}

QTEST_MAIN(TestRealRecording)
#include "tst_real_recording.moc"
