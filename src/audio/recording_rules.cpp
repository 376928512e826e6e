/*
 * Chooses the input to record from a list of names and formats the elapsed time; both depend only
 * on their arguments.
 */
#include "audio/recording_rules.h"

namespace pellaro::audio {

namespace {

constexpr const char *kMouseWords[] = { "pellaro", "Tobrin" };
constexpr qint64 kMillisecondsPerMinute = 60000;
constexpr qint64 kMillisecondsPerSecond = 1000;

bool holdsMouseWord(const QString &name, Qt::CaseSensitivity cs)
{
    for (const char *word : kMouseWords) {
        if (name.contains(QLatin1String(word), cs))
            return true;
    }
    return false;
}

bool isMonitor(const QString &name)
{
    return name.endsWith(QLatin1String(".monitor"));
}

} // namespace

InputChoice chooseRecordingInput(const QStringList &inputs)
{
    QStringList candidates;
    for (const QString &name : inputs) {
        if (!isMonitor(name))
            candidates << name;
    }
    if (candidates.isEmpty())
        return { kNoAudioInput, {} };
    // The exact-case pass covers all candidates before the any-case pass, so an exact match later
    // in the list wins over an earlier one that differs only in case.
    for (const auto cs : { Qt::CaseSensitive, Qt::CaseInsensitive }) {
        for (const QString &name : candidates) {
            if (holdsMouseWord(name, cs))
                return { kStartRecording, name };
        }
    }
    // Inputs exist, but none holds a word of kMouseWords.
    return { kNoMouseInput, {} };
}

QString formatRecordTime(qint64 milliseconds)
{
    // 125000 ms gives 2 minutes and 5 seconds, "02:05". Minutes are not capped at 59: 6000000 ms
    // gives "100:00".
    const qint64 minutes = milliseconds / kMillisecondsPerMinute;
    const qint64 seconds = (milliseconds % kMillisecondsPerMinute) / kMillisecondsPerSecond;
    return QStringLiteral("%1:%2")
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'));
}

} // namespace pellaro::audio
