// Opens the recording module as the program does, from the place its own
// folder gives, and prints "loaded" or "not loaded", then every module file
// of that name mapped into it, one a line.  The program's warnings go to
// standard error.  Copied into a prefix's bin/, it opens that prefix's module.
#include "audio/module_recorder.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QTextStream>

namespace {

constexpr char kModuleFile[] = "/pellaro_qt_audio.so";

} // namespace

int main(int argc, char *argv[])
{
    const QCoreApplication app(argc, argv);
    const pellaro::audio::ModuleRecorder recorder(pellaro::audio::ModuleRecorder::defaultModulePath());
    QTextStream out(stdout);
    out << (recorder.loaded() ? "loaded" : "not loaded") << '\n';

    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return 1;
    QSet<QString> seen;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        // A mapped file's name is the line's end from its first slash on.
        const qsizetype slash = line.indexOf('/');
        const QString file = slash < 0 ? QString() : QString::fromLocal8Bit(line.mid(slash));
        if (file.endsWith(QLatin1String(kModuleFile)) && !seen.contains(file)) {
            seen.insert(file);
            out << file << '\n';
        }
    }
    return 0;
}
