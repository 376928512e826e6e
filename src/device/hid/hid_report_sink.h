#pragma once

// Where the transport hands what it reads and the settings it pushes: the
// service library in the program, a recorder in the tests.  The signatures
// mirror the library's C entry points, since a failed read's count (-1) is
// handed on as it is.
class HidReportSink {
public:
    virtual ~HidReportSink() = default;
    virtual void hidCmdData(const unsigned char *report, int length) = 0;
    virtual void hidMicData(const unsigned char *report, int length) = 0;
    virtual void setConfig(const char *key, const char *text, int number) = 0;
};
