#pragma once

#include "device/ble/ble_report_sink.h"

// The service library's C interface.
class BizBleReportSink final : public BleReportSink {
public:
    void bleData(const unsigned char *report, int length) override;
};
