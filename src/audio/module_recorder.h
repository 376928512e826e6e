#pragma once

#include "audio/recorder.h"

#include <QPointer>
#include <QStringList>

namespace pellaro::audio {

class RecordingBackend;

// The recorder of the program: the Qt audio input lives in a module of its
// own, opened on the first use of the recorder.  Qt Multimedia and the sound
// server's libraries it brings (some twenty) then load only when the user
// records, instead of at every start.
//
// Without the module (not installed, or it cannot load) the recorder lists
// no audio input and a recording fails at once, with a warning that says why.
class ModuleRecorder final : public Recorder {
    Q_OBJECT
public:
    // Where the module is looked for, in this order.
    explicit ModuleRecorder(QStringList modulePaths, QObject *parent = nullptr);
    ~ModuleRecorder() override;

    // The module's places for this program: beside its installed libraries,
    // then in the build tree.
    static QStringList defaultModulePaths();

    QStringList audioInputs() const override;
    void setAudioInput(const QString &name) override;
    void setOutputLocation(const QString &path) override;
    QString outputLocation() const override;
    void record() override;
    void stop() override;
    qint64 duration() const override;

    // Whether the module is open (opening it if that was not tried yet).
    bool loaded() const { return backend() != nullptr; }

private:
    RecordingBackend *backend() const;

    QStringList modulePaths_;
    QString inputName_;
    QString location_;
    mutable QPointer<QObject> object_;
    mutable RecordingBackend *backend_ = nullptr;
    mutable bool tried_ = false;
};

} // namespace pellaro::audio
