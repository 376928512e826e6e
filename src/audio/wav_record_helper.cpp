/*
 * Joins one Recorder to a page through a Binding of callbacks, with one helper per process reached
 * through Instance(). start() chooses the input and names the WAV file by the time; the recorder's
 * signals, handled at once in direct connections, drive a tick timer and the state and time
 * callbacks; a stopped recording is converted to MP3 through binding_.convert, after which the WAV
 * folder is opened. Each callback starts from defaults(), and setBinding replaces only the ones
 * given, so timers, conversion and folder opening can be swapped out.
 */
#include "audio/wav_record_helper.h"

#include "audio/module_recorder.h"
#include "audio/recording_rules.h"
#include "audio/wav_to_mp3.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace pellaro::audio {

namespace {

WavRecordHelper *g_instance = nullptr;

// Registered with qAddPostRoutine, so it runs while the application object is destroyed; the
// recorder, a child of the helper, goes with it.
void deleteInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

WavRecordHelper::Binding defaults(QObject *context)
{
    WavRecordHelper::Binding b;
    // By default the page hears nothing.
    b.setRecordStates = [](int) {};
    b.setRecordTime = [](const QString &) {};
    b.wavFilesPath = [] { return QDir::homePath() + QStringLiteral("/WavFiles"); };
    b.openFolder = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    b.singleShot = [](int ms, std::function<void()> fn) { QTimer::singleShot(ms, std::move(fn)); };
    // The conversion takes about a second per minute of audio: it runs on a
    // worker so that the window stays responsive, and `done` comes back to
    // the GUI thread.
    b.convert = [context](const QString &wav, const QString &mp3, std::function<void()> done) {
        // The watcher is parented to context, so it is deleted with it if the helper goes first;
        // otherwise deleteLater removes it once done.
        auto *watcher = new QFutureWatcher<bool>(context);
        QObject::connect(
            watcher, &QFutureWatcher<bool>::finished, context, [watcher, done = std::move(done)] {
                watcher->deleteLater();
                done();
            });
        // wav and mp3 are captured by value: the lambda runs on a pool thread after this call has
        // returned.
        watcher->setFuture(QtConcurrent::run([wav, mp3] { return wav2Mp3(wav, mp3); }));
    };
    return b;
}

} // namespace

WavRecordHelper *WavRecordHelper::Instance()
{
    if (!g_instance) {
        // An empty Binding keeps every default.
        g_instance = new WavRecordHelper(new ModuleRecorder(ModuleRecorder::defaultModulePath()), {});
        qAddPostRoutine(deleteInstance);
    }
    return g_instance;
}

WavRecordHelper::WavRecordHelper(Recorder *recorder, Binding binding, QObject *parent)
    : QObject(parent)
    , recorder_(recorder)
    , timer_(new QTimer(this))
    , binding_(defaults(this))
{
    // Reparented so the recorder is deleted with the helper and its signals stop with it.
    recorder_->setParent(this);
    setBinding(std::move(binding));
    timer_->setInterval(kTickMs);
    connect(timer_, &QTimer::timeout, this, &WavRecordHelper::onRecordTick);
    // Direct connections run the handlers inside the recorder's emit, so state_ and the page are
    // up to date when record() or stop() returns.
    connect(
        recorder_, &Recorder::stateChanged, recorder_, [this](int state) { onRecorderStateChanged(state); },
        Qt::DirectConnection);
    connect(
        recorder_, &Recorder::statusChanged, recorder_,
        [this](int status) { onRecorderStatusChanged(status); }, Qt::DirectConnection);
    connect(
        recorder_, &Recorder::failed, recorder_, [this] { onRecorderFailed(); }, Qt::DirectConnection);
}

WavRecordHelper::~WavRecordHelper()
{
    // A conversion still running finishes before its files go out of use.
    QThreadPool::globalInstance()->waitForDone();
}

void WavRecordHelper::setBinding(Binding binding)
{
    if (binding.setRecordStates)
        binding_.setRecordStates = std::move(binding.setRecordStates);
    if (binding.setRecordTime)
        binding_.setRecordTime = std::move(binding.setRecordTime);
    if (binding.wavFilesPath)
        binding_.wavFilesPath = std::move(binding.wavFilesPath);
    if (binding.openFolder)
        binding_.openFolder = std::move(binding.openFolder);
    if (binding.singleShot)
        binding_.singleShot = std::move(binding.singleShot);
    if (binding.convert)
        binding_.convert = std::move(binding.convert);
}

int WavRecordHelper::start()
{
    // Inputs are checked first, so with no input an error is returned even while a recording is
    // running.
    const InputChoice choice = chooseRecordingInput(recorder_->audioInputs());
    if (choice.result != kStartRecording)
        return choice.result;
    if (state_ != kStateStopped)
        return kStartRecording; // one recording at a time: the running one goes on
    recorder_->setAudioInput(choice.input);
    const QString folder = binding_.wavFilesPath();
    QDir().mkpath(folder);
    // Milliseconds in the name give two recordings started in the same second different files.
    const QString name = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss-zzz"));
    recorder_->setOutputLocation(folder + QLatin1Char('/') + name + QStringLiteral(".wav"));
    recorder_->record();
    return kStartRecording;
}

void WavRecordHelper::stop()
{
    recorder_->stop();
}

bool WavRecordHelper::wav2Mp3(const QString &wavPath, const QString &mp3Path)
{
    return audio::wav2Mp3(wavPath, mp3Path);
}

bool WavRecordHelper::tickRunning() const
{
    const QTimer *timer = timer_.data();
    return timer != nullptr && timer->isActive();
}

void WavRecordHelper::onRecordTick()
{
    setTime(formatRecordTime(recorder_->duration()));
}

void WavRecordHelper::onRecorderStatusChanged(int status)
{
    lastStatus_ = status;
    switch (status) {
    case kStatusUnloaded:
        // Only if nothing else was reported in the meantime.
        binding_.singleShot(kUnloadedDelayMs, [self = QPointer<WavRecordHelper>(this)] {
            if (WavRecordHelper *helper = self.data(); helper != nullptr)
                helper->unloadedDelayPassed();
        });
        break;
    case kStatusStarting:
        // timer_ is checked for null before use, as tickRunning does.
        if (timer_)
            timer_->start();
        setStates(kStatusStarting);
        break;
    case kStatusRecording:
    case kStatusPaused:
        setStates(status);
        break;
    default:
        break;
    }
}

void WavRecordHelper::onRecorderStateChanged(int state)
{
    state_ = state;
    // Only a stopped recording is converted; other states only record state_.
    if (state != kStateStopped)
        return;
    if (timer_)
        timer_->stop();
    setTime(QString());
    const QFileInfo wav(recorder_->outputLocation());
    // baseName ends at the first dot of the file name: "a.b.wav" becomes "a.mp3"; names from
    // start() hold no dot before ".wav".
    const QString mp3 = wav.absolutePath() + QLatin1Char('/') + wav.baseName() + QStringLiteral(".mp3");
    binding_.convert(wav.filePath(), mp3, [self = QPointer<WavRecordHelper>(this)] {
        if (WavRecordHelper *helper = self.data(); helper != nullptr)
            helper->conversionDone();
    });
}

void WavRecordHelper::onRecorderFailed()
{
    // Nothing was recorded: no conversion, no folder.  The unavailable
    // status tells the page that the recording it asked for did not start.
    state_ = kStateStopped;
    // Also ends a pending unloaded delay: unloadedDelayPassed sees another status and reports
    // nothing.
    lastStatus_ = kStatusUnavailable;
    if (timer_)
        timer_->stop();
    setTime(QString());
    setStates(kStatusUnavailable);
}

void WavRecordHelper::conversionDone()
{
    setStates(kStatusFinalizing);
    // The folder is asked from the binding again, in case it has changed since recording.
    binding_.openFolder(QUrl::fromLocalFile(binding_.wavFilesPath()));
}

void WavRecordHelper::unloadedDelayPassed()
{
    // Reported only if no other status came during the delay.
    if (lastStatus_ == kStatusUnloaded)
        setStates(kStatusUnloaded);
}

void WavRecordHelper::setStates(int value)
{
    binding_.setRecordStates(value);
}

void WavRecordHelper::setTime(const QString &value)
{
    binding_.setRecordTime(value);
}

} // namespace pellaro::audio
