/*
 * Turns each call from the transport into a TransportLog entry. Command and microphone reports
 * share one helper, and configuration calls become a single "key=text" entry carrying the number.
 */
#include "recording_report_sink.h"

#include <string>

void RecordingReportSink::hidCmdData(const unsigned char *report, int length)
{
    this->report(TransportLog::Kind::Cmd, report, length);
}

void RecordingReportSink::hidMicData(const unsigned char *report, int length)
{
    this->report(TransportLog::Kind::Mic, report, length);
}

void RecordingReportSink::setConfig(const char *key, const char *text, int number)
{
    log_.add({ .kind = TransportLog::Kind::Config, .text = std::string(key) + "=" + text, .value = number });
}

void RecordingReportSink::report(TransportLog::Kind kind, const unsigned char *report, int length)
{
    // The buffer address is kept to identify the reader's buffer, but bytes are copied only for a
    // positive length.
    TransportLog::Entry entry { .kind = kind, .value = length, .buffer = report };
    if (length > 0)
        entry.bytes.assign(report, report + length);
    log_.add(std::move(entry));
}
