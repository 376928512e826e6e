/*
 * Forwards each report and config setting unchanged to the matching service-library C function,
 * adding no state or checks.
 */
#include "device/hid/biz_hid_report_sink.h"

#include <pellaro/biz.h>

void BizHidReportSink::hidCmdData(const unsigned char *report, int length)
{
    BizHidCmdData(report, length);
}

void BizHidReportSink::hidMicData(const unsigned char *report, int length)
{
    BizHidMicData(report, length);
}

void BizHidReportSink::setConfig(const char *key, const char *text, int number)
{
    BizSetConfig(key, text, number);
}
