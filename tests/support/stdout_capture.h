#pragma once

#include <cstdio>
#include <string>

namespace pellaro::test {

// Sends file descriptor 1 to a temporary file until finish() (or the end of
// the scope) puts the real standard output back.  Nothing that may fail a
// test should run in between: its message would land in the capture.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture &) = delete;
    StdoutCapture &operator=(const StdoutCapture &) = delete;

    bool active() const { return active_; }

    // Restores standard output and returns everything written to it meanwhile.
    std::string finish();

private:
    std::FILE *file_ = std::tmpfile();
    int saved_ = -1;
    bool active_ = false;
};

} // namespace pellaro::test
