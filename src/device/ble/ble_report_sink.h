#pragma once

// Where the Bluetooth LE transport hands every notification: the service
// library in the program, a recorder in the tests.
class BleReportSink {
public:
    virtual ~BleReportSink() = default;
    virtual void bleData(const unsigned char *report, int length) = 0;
};
