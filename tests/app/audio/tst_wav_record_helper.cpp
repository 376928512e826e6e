// The recording helper on a scripted recorder: input choice, the statuses and
// states it copies into the hub's properties, the delayed "unloaded", the
// conversion when the recording stops and the folder opened once.
#include "audio/recorder.h"
#include "audio/recording_rules.h"
#include "audio/wav_record_helper.h"
#include "wav_fixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <utility>
#include <vector>

using namespace pellaro::audio;

namespace {

// A recorder whose inputs, duration and reports the test sets.
class ScriptedRecorder final : public Recorder {
public:
    // audioInputs returns this list, so each test can decide which inputs exist.
    QStringList inputs;
    // This records the last name the helper passed to setAudioInput.
    QString chosen;
    QString location;
    qint64 durationMs = 0;
    // Each of these counts the calls to record() or stop(), so the test can check whether the
    // helper really asked the recorder.
    int records = 0;
    int stops = 0;

    QStringList audioInputs() const override { return inputs; }
    void setAudioInput(const QString &name) override { chosen = name; }
    void setOutputLocation(const QString &path) override { location = path; }
    QString outputLocation() const override { return location; }
    void record() override { ++records; }
    void stop() override { ++stops; }
    qint64 duration() const override { return durationMs; }

    // These emit the recorder's own signals, so the helper reacts as if the backend had reported.
    void reportStatus(int status) { emit statusChanged(status); }
    void reportState(int state) { emit stateChanged(state); }
    void reportFailure() { emit failed(); }
};

// Members are built in declaration order, so helper comes last: the recorder, folder and vectors
// its binding captures already exist when it is built.
struct Rig {
    QTemporaryDir dir;
    // The folder is not created here; start() must make it, and the start test checks that it did.
    QString folder = dir.filePath(QStringLiteral("data/WavFiles"));
    ScriptedRecorder *recorder = new ScriptedRecorder;
    std::vector<int> states;
    std::vector<QString> times;
    std::vector<QUrl> opened;
    // Single shots are stored instead of run, so a test decides when a delay ends by calling the
    // function itself.
    std::vector<std::pair<int, std::function<void()>>> timers;
    std::vector<std::pair<QString, QString>> conversions;
    WavRecordHelper helper;

    Rig()
        : helper(recorder, binding())
    {
        // Two inputs, of which only the second holds the word the chooser looks for; start
        // therefore picks index 1.
        recorder->inputs = QStringList { QStringLiteral("alsa_input.pci-0000_00_1f.3.analog-stereo"),
            QStringLiteral("alsa_input.usb-pellaro_Voice_Mouse-00.mono-fallback") };
    }

    WavRecordHelper::Binding binding()
    {
        WavRecordHelper::Binding b;
        // Each hub property the helper writes is appended, so the order of writes can be compared.
        b.setRecordStates = [this](int s) { states.push_back(s); };
        b.setRecordTime = [this](const QString &t) { times.push_back(t); };
        b.wavFilesPath = [this] { return folder; };
        b.openFolder = [this](const QUrl &url) { opened.push_back(url); };
        b.singleShot = [this](int ms, std::function<void()> fn) { timers.emplace_back(ms, std::move(fn)); };
        // The real conversion, run at once.
        b.convert = [this](const QString &wav, const QString &mp3, std::function<void()> done) {
            // The conversion runs and calls done synchronously, so its results are visible as soon
            // as the stopped state has been reported.
            conversions.emplace_back(wav, mp3);
            WavRecordHelper::wav2Mp3(wav, mp3);
            done();
        };
        return b;
    }
};

} // namespace

class TestWavRecordHelper : public QObject {
    Q_OBJECT
private slots:
    void inputChoice_data();
    void inputChoice();
    void recordTime_data();
    void recordTime();
    void startChoosesTheMouseAndMakesTheFolder();
    void startWithoutInputsRecordsNothing_data();
    void startWithoutInputsRecordsNothing();
    void startWhileRecordingKeepsTheRecording();
    void statusesReachTheHub();
    void unloadedComesTwoSecondsLaterUnlessStale();
    void stoppedConvertsAndOpensTheFolderOnce();
    void failedStartConvertsNothingAndSaysUnavailable();
};

// Results: -1 when there is no usable input, -2 when there are inputs but none matches, and 1 with
// the chosen name when one matches.
void TestWavRecordHelper::inputChoice_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("none") << QStringList {} << -1 << QString();
    // A monitor source does not count as an input, so the result is -1 rather than -2.
    QTest::newRow("only a monitor") << QStringList { "pellaro_out.monitor" } << -1 << QString();
    QTest::newRow("no mouse") << QStringList { "built-in", "webcam" } << -2 << QString();
    QTest::newRow("second is the mouse")
        << QStringList { "built-in", "usb-pellaro-mic" } << 1 << "usb-pellaro-mic";
    QTest::newRow("other word") << QStringList { "built-in", "Tobrin Mic" } << 1 << "Tobrin Mic";
    // The exact-case match wins even though an upper-case one comes earlier.
    QTest::newRow("exact case before another case")
        << QStringList { "PELLARO upper", "usb-pellaro-mic", "Last" } << 1 << "usb-pellaro-mic";
    // With no exact-case match, the first case-insensitive one is taken: the upper-case entry
    // beats the later title-case one.
    QTest::newRow("only another case: the first of those")
        << QStringList { "built-in", "PELLARO upper", "Pellaro title", "Last" } << 1 << "PELLARO upper";
    // The word appears in the monitor too, but monitors are skipped, so the input after it is
    // chosen.
    QTest::newRow("monitor of the mouse skipped") << QStringList { "alsa_output.usb-pellaro.monitor",
        "alsa_input.usb-pellaro" } << 1 << "alsa_input.usb-pellaro";
}

void TestWavRecordHelper::inputChoice()
{
    QFETCH(QStringList, inputs);
    QFETCH(int, result);
    QFETCH(QString, chosen);
    const InputChoice choice = chooseRecordingInput(inputs);
    QCOMPARE(choice.result, result);
    QCOMPARE(choice.input, chosen);
}

// The format is mm:ss with seconds truncated, so 59999 ms gives 00:59, and minutes are not capped:
// 6000000 ms gives 100:00.
void TestWavRecordHelper::recordTime_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << qint64(0) << "00:00";
    QTest::newRow("7000") << qint64(7000) << "00:07";
    QTest::newRow("59999") << qint64(59999) << "00:59";
    QTest::newRow("60000") << qint64(60000) << "01:00";
    QTest::newRow("6000000") << qint64(6000000) << "100:00";
}

void TestWavRecordHelper::recordTime()
{
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(formatRecordTime(ms), text);
}

void TestWavRecordHelper::startChoosesTheMouseAndMakesTheFolder()
{
    Rig rig;
    QCOMPARE(rig.helper.start(), 1);
    QCOMPARE(rig.recorder->records, 1);
    QCOMPARE(rig.recorder->chosen, rig.recorder->inputs.at(1));
    QVERIFY(QDir(rig.folder).exists());
    const QFileInfo file(rig.recorder->location);
    QCOMPARE(file.absolutePath(), rig.folder);
    // The file name is a timestamp with milliseconds: date, underscore, then time and milliseconds
    // joined by dashes, ending in .wav.
    QVERIFY2(QRegularExpression(R"(^\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d-\d{3}\.wav$)")
                 .match(file.fileName())
                 .hasMatch(),
        qPrintable(file.fileName()));
}

void TestWavRecordHelper::startWithoutInputsRecordsNothing_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<int>("result");
    QTest::newRow("no input") << QStringList {} << -1;
    QTest::newRow("none of the mouse") << QStringList { "built-in" } << -2;
}

// A failing input choice is returned from start as it stands, with no recording and no writes to
// the hub.
void TestWavRecordHelper::startWithoutInputsRecordsNothing()
{
    QFETCH(QStringList, inputs);
    QFETCH(int, result);
    Rig rig;
    rig.recorder->inputs = inputs;
    QCOMPARE(rig.helper.start(), result);
    QCOMPARE(rig.recorder->records, 0);
    QVERIFY(rig.states.empty());
    QVERIFY(rig.times.empty());
}

// Once the recorder reports recording, a second start returns 1 without calling record again or
// changing the file.
void TestWavRecordHelper::startWhileRecordingKeepsTheRecording()
{
    Rig rig;
    QCOMPARE(rig.helper.start(), 1);
    const QString first = rig.recorder->location;
    rig.recorder->reportState(kStateRecording);
    QCOMPARE(rig.helper.start(), 1);
    QCOMPARE(rig.recorder->records, 1);
    QCOMPARE(rig.recorder->location, first);
}

void TestWavRecordHelper::statusesReachTheHub()
{
    Rig rig;
    QCOMPARE(rig.helper.start(), 1);
    rig.recorder->reportStatus(kStatusLoading);
    rig.recorder->reportStatus(kStatusStarting);
    // The clock is already running before the recording status arrives.
    QVERIFY(rig.helper.tickRunning());
    rig.recorder->reportStatus(kStatusRecording);
    rig.recorder->reportStatus(kStatusPaused);
    rig.recorder->reportStatus(kStatusFinalizing); // not copied
    // Five statuses are reported but only three values reach the hub, so the helper filters
    // statuses before copying them.
    QCOMPARE(rig.states, (std::vector<int> { 4, 5, 6 }));
    rig.recorder->durationMs = 7000;
    rig.helper.onRecordTick();
    // 61500 ms is shown as 01:01 because the half second is dropped.
    rig.recorder->durationMs = 61500;
    rig.helper.onRecordTick();
    QCOMPARE(rig.times, (std::vector<QString> { "00:07", "01:01" }));
}

void TestWavRecordHelper::unloadedComesTwoSecondsLaterUnlessStale()
{
    Rig rig;
    // Unloaded is not copied at once: it queues a single shot of 2000 ms, and only when that shot
    // fires is 1 written.
    rig.recorder->reportStatus(kStatusUnloaded);
    QCOMPARE(rig.timers.size(), size_t(1));
    QCOMPARE(rig.timers[0].first, 2000);
    QVERIFY(rig.states.empty());
    rig.timers[0].second();
    QCOMPARE(rig.states, (std::vector<int> { 1 }));

    // Unloaded, then recording before the two seconds pass: the late timer
    // must not overwrite the newer status.
    rig.states.clear();
    rig.recorder->reportStatus(kStatusUnloaded);
    rig.recorder->reportStatus(kStatusRecording);
    // This is the shot queued by the second unloaded; recording was written straight away, and the
    // stale shot adds nothing after it.
    rig.timers[1].second();
    QCOMPARE(rig.states, (std::vector<int> { 5 }));
}

void TestWavRecordHelper::stoppedConvertsAndOpensTheFolderOnce()
{
    Rig rig;
    QCOMPARE(rig.helper.start(), 1);
    rig.recorder->reportState(kStateRecording);
    rig.recorder->reportStatus(kStatusStarting);
    // A real 1 s stereo tone is written at the recorder's location, so the real wav2Mp3 in the
    // binding has input to convert.
    QVERIFY(audio_test::writeWav(rig.recorder->location, { 2, 44100, 16, 1.0, 440.0, false }));

    rig.helper.stop();
    QCOMPARE(rig.recorder->stops, 1);
    // stop() only asks the recorder; the conversion waits for the stopped state.
    QVERIFY(rig.conversions.empty()); // nothing until the recorder says it stopped
    rig.recorder->reportState(kStateStopped);
    QVERIFY(!rig.helper.tickRunning());
    // The clock stops and the shown time is cleared to an empty string.
    QCOMPARE(rig.times.back(), QString());
    QCOMPARE(rig.conversions.size(), size_t(1));
    const QFileInfo wav(rig.recorder->location);
    // The MP3 goes next to the WAV under the same base name; baseName is safe here because the
    // timestamp contains no dots.
    QCOMPARE(rig.conversions[0].second, wav.absolutePath() + "/" + wav.baseName() + ".mp3");
    // The WAV is deleted once it has been converted.
    QVERIFY(!wav.exists());
    QVERIFY(QFile::exists(rig.conversions[0].second));
    QCOMPARE(rig.states.back(), 7);
    QCOMPARE(rig.opened, (std::vector<QUrl> { QUrl::fromLocalFile(rig.folder) }));

    // A second stop without a new stopped state converts nothing.
    rig.helper.stop();
    QCOMPARE(rig.conversions.size(), size_t(1));
    QCOMPARE(rig.opened.size(), size_t(1));
}

// The recorder could not start: the unavailable status reaches the hub after
// the starting one, the clock stops and empties, nothing is converted or
// opened, and the next start asks the recorder again.
void TestWavRecordHelper::failedStartConvertsNothingAndSaysUnavailable()
{
    Rig rig;
    QCOMPARE(rig.helper.start(), 1);
    rig.recorder->reportState(kStateRecording);
    rig.recorder->reportStatus(kStatusStarting);
    QVERIFY(rig.helper.tickRunning());
    rig.recorder->reportFailure();
    // Starting reaches the hub first and unavailable follows on failure, in that order.
    QCOMPARE(rig.states, (std::vector<int> { kStatusStarting, kStatusUnavailable }));
    QVERIFY(!rig.helper.tickRunning());
    QCOMPARE(rig.times, (std::vector<QString> { QString() }));
    QVERIFY(rig.conversions.empty());
    QVERIFY(rig.opened.empty());
    // A failure queues no delayed status, unlike unloaded.
    QVERIFY(rig.timers.empty());

    QCOMPARE(rig.helper.start(), 1);
    // After a failure the helper no longer treats the recorder as recording, even though the last
    // state reported was recording, so start calls record again.
    QCOMPARE(rig.recorder->records, 2);
}

QTEST_GUILESS_MAIN(TestWavRecordHelper)
#include "tst_wav_record_helper.moc"
