/*
 * Declares the report sink that HIDApiManager::Instance installs; each of its overrides calls one
 * C function.
 */
#pragma once

#include "device/hid/hid_report_sink.h"

// The service library's C interface.
class BizHidReportSink final : public HidReportSink {
public:
    void hidCmdData(const unsigned char *report, int length) override;
    void hidMicData(const unsigned char *report, int length) override;
    void setConfig(const char *key, const char *text, int number) override;
};
