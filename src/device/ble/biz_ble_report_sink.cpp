/*
 * Passes each Bluetooth LE report unchanged to the service library's BizBleData.
 */
#include "device/ble/biz_ble_report_sink.h"

#include <pellaro/biz.h>

void BizBleReportSink::bleData(const unsigned char *report, int length)
{
    BizBleData(report, length);
}
