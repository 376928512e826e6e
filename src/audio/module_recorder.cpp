/*
 * Opens the recording module only when a recorder method first needs its back end. backend() tries
 * once through open(), which judges the file with judgeModuleFile for the effective uid, loads it
 * with QPluginLoader, asks its RecordingModule for a back end parented to this recorder, and
 * forwards the back end's three signals by name. The input name and output location are kept here
 * too, so values set before the module opened reach the back end when it is made. When opening
 * fails, every call acts as if there were no input, and record() reports failed().
 */
#include "audio/module_recorder.h"

#include "audio/module_file.h"
#include "audio/recording_backend.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QPluginLoader>

#include <unistd.h>

namespace pellaro::audio {

namespace {

constexpr char kModuleFile[] = "pellaro_qt_audio.so";

} // namespace

ModuleRecorder::ModuleRecorder(QString modulePath, QObject *parent)
    : Recorder(parent)
    , modulePath_(std::move(modulePath))
{
}

ModuleRecorder::~ModuleRecorder()
{
    // The back end goes first, while its module's code is surely there.
    delete object_.data();
}

QString ModuleRecorder::defaultModulePath()
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    // cleanPath drops the "." and ".." segments that the relative module folder adds, so warnings
    // name a plain path.
    return QDir::cleanPath(programDir.filePath(QString::fromLatin1(PELLARO_MODULE_DIR_FROM_BINDIR))
        + QLatin1Char('/') + QLatin1String(kModuleFile));
}

RecordingBackend *ModuleRecorder::backend() const
{
    // tried_ makes this a single attempt: a module that failed to open is not tried again, and
    // backend_ stays null for the recorder's life.
    if (tried_)
        return backend_;
    // Set before open() so that a call made while opening cannot start a second attempt.
    tried_ = true;
    const QString why = open();
    if (!why.isEmpty())
        qWarning().noquote() << "recording: no audio module:" << modulePath_ + QStringLiteral(": ") + why;
    return backend_;
}

QString ModuleRecorder::open() const
{
    // The effective uid is the user the module's code would run as.
    const ModuleFile file = judgeModuleFile(modulePath_, ::geteuid());
    if (!file.refusal.isEmpty())
        return file.refusal;
    QPluginLoader loader(file.path);
    auto *module = qobject_cast<RecordingModule *>(loader.instance());
    if (module == nullptr)
        return loader.errorString();
    // backend() is const, so open() is too; the recorder becomes the back end's parent and is cast
    // back to non-const for that and for the connections below.
    auto *self = const_cast<ModuleRecorder *>(this);
    QObject *object = module->createBackend(self);
    auto *created = qobject_cast<RecordingBackend *>(object);
    if (created == nullptr) {
        // An object that is not a RecordingBackend is not kept, so it is deleted here.
        delete object;
        return QStringLiteral("the module made no recording back end");
    }
    object_ = object;
    backend_ = created;
    // Joined by signature strings because the back end's signals belong to its own class; a name
    // that does not match fails only at run time, with a warning from connect.
    connect(object, SIGNAL(statusChanged(int)), self, SIGNAL(statusChanged(int)));
    connect(object, SIGNAL(stateChanged(int)), self, SIGNAL(stateChanged(int)));
    connect(object, SIGNAL(failed()), self, SIGNAL(failed()));
    // Applies an input name and location that were set before the module opened.
    backend_->setAudioInput(inputName_);
    backend_->setOutputLocation(location_);
    return {};
}

QStringList ModuleRecorder::audioInputs() const
{
    RecordingBackend *b = backend();
    return b ? b->audioInputs() : QStringList {};
}

void ModuleRecorder::setAudioInput(const QString &name)
{
    // Stored before backend() so that, on the first call, open() already passes the name on.
    inputName_ = name;
    if (RecordingBackend *b = backend())
        b->setAudioInput(name);
}

void ModuleRecorder::setOutputLocation(const QString &path)
{
    location_ = path;
    if (RecordingBackend *b = backend())
        b->setOutputLocation(path);
}

QString ModuleRecorder::outputLocation() const
{
    return location_;
}

void ModuleRecorder::record()
{
    if (RecordingBackend *b = backend()) {
        b->record();
        return;
    }
    // Nothing can be recorded: reported after record() returns, like any
    // recording that cannot start.
    QMetaObject::invokeMethod(this, &ModuleRecorder::failed, Qt::QueuedConnection);
}

void ModuleRecorder::stop()
{
    if (RecordingBackend *b = backend())
        b->stop();
}

qint64 ModuleRecorder::duration() const
{
    RecordingBackend *b = backend();
    // Without a module nothing was recorded: 0 ms.
    return b ? b->duration() : 0;
}

} // namespace pellaro::audio
