#pragma once

#include "audio/recorder.h"

#include <QPointer>
#include <QString>

namespace pellaro::audio {

class RecordingBackend;

// The recorder of the program: the Qt audio input lives in a module of its
// own, opened on the first use of the recorder.  Qt Multimedia and the sound
// server's libraries it brings (some twenty) then load only when the user
// records, instead of at every start.
//
// The module is opened from one place only, and only when no one but root
// and the user could have put it there (see judgeModuleFile).  Without the
// module (not there, refused, or it cannot load) the recorder lists no audio
// input and a recording fails at once, with a warning that names the place
// and says why.  No other place is tried: a second place would be one more
// that someone else might write.
class ModuleRecorder final : public Recorder {
    Q_OBJECT
public:
    // `modulePath`: the module file.
    explicit ModuleRecorder(QString modulePath, QObject *parent = nullptr);
    ~ModuleRecorder() override;

    // The module of this program, found from the program's own folder: in
    // pellaro/ of the library folder of the prefix the program is installed
    // in (lib/pellaro/); a build tree has the same layout (build/bin/ and
    // build/lib/pellaro/).
    static QString defaultModulePath();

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
    // Opens the module; why it did not open, or empty.
    QString open() const;

    QString modulePath_;
    QString inputName_;
    QString location_;
    mutable QPointer<QObject> object_;
    mutable RecordingBackend *backend_ = nullptr;
    mutable bool tried_ = false;
};

} // namespace pellaro::audio
