#include "audio/module_recorder.h"

#include "audio/recording_backend.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

namespace pellaro::audio {

namespace {

constexpr char kModuleFile[] = "pellaro_qt_audio.so";

} // namespace

ModuleRecorder::ModuleRecorder(QStringList modulePaths, QObject *parent)
    : Recorder(parent)
    , modulePaths_(std::move(modulePaths))
{
}

ModuleRecorder::~ModuleRecorder()
{
    // The back end goes first, while its module's code is surely there.
    delete object_.data();
}

QStringList ModuleRecorder::defaultModulePaths()
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    return { QDir::cleanPath(programDir.filePath(QString::fromLatin1(PELLARO_MODULE_DIR_FROM_BINDIR))
                 + QLatin1Char('/') + QLatin1String(kModuleFile)),
        QString::fromLatin1(PELLARO_BUILD_MODULE_DIR) + QLatin1Char('/') + QLatin1String(kModuleFile) };
}

RecordingBackend *ModuleRecorder::backend() const
{
    if (tried_)
        return backend_;
    tried_ = true;
    QStringList failures;
    for (const QString &path : modulePaths_) {
        if (!QFileInfo::exists(path)) {
            failures << path + QStringLiteral(": not there");
            continue;
        }
        QPluginLoader loader(path);
        auto *module = qobject_cast<RecordingModule *>(loader.instance());
        if (module == nullptr) {
            failures << path + QStringLiteral(": ") + loader.errorString();
            continue;
        }
        auto *self = const_cast<ModuleRecorder *>(this);
        QObject *object = module->createBackend(self);
        auto *created = qobject_cast<RecordingBackend *>(object);
        if (created == nullptr) {
            delete object;
            failures << path + QStringLiteral(": the module made no recording back end");
            continue;
        }
        object_ = object;
        backend_ = created;
        connect(object, SIGNAL(statusChanged(int)), self, SIGNAL(statusChanged(int)));
        connect(object, SIGNAL(stateChanged(int)), self, SIGNAL(stateChanged(int)));
        connect(object, SIGNAL(failed()), self, SIGNAL(failed()));
        backend_->setAudioInput(inputName_);
        backend_->setOutputLocation(location_);
        return backend_;
    }
    qWarning().noquote() << "recording: no audio module:" << failures.join(QStringLiteral("; "));
    return nullptr;
}

QStringList ModuleRecorder::audioInputs() const
{
    RecordingBackend *b = backend();
    return b ? b->audioInputs() : QStringList {};
}

void ModuleRecorder::setAudioInput(const QString &name)
{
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
    return b ? b->duration() : 0;
}

} // namespace pellaro::audio
