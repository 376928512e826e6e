/*
 * The sink records into a TransportLog held by reference, so the log must outlive the sink. Its
 * three overrides feed one private helper.
 */
#pragma once

#include "device/hid/hid_report_sink.h"
#include "transport_log.h"

// Logs what the transport hands to the service library.
class RecordingReportSink final : public HidReportSink {
public:
    explicit RecordingReportSink(TransportLog &log)
        : log_(log)
    {
    }
    void hidCmdData(const unsigned char *report, int length) override;
    void hidMicData(const unsigned char *report, int length) override;
    void setConfig(const char *key, const char *text, int number) override;

private:
    void report(TransportLog::Kind kind, const unsigned char *report, int length);
    TransportLog &log_;
};
