#pragma once

#include <cstdio>
#include <string>
#include <sys/types.h>
#include <unistd.h>

namespace pellaro::test {

// Sends file descriptor 1 to a temporary file until finish() (or the end of
// the scope) puts the real standard output back.
class StdoutCapture {
public:
    StdoutCapture()
    {
        std::fflush(stdout);
        saved_ = ::dup(STDOUT_FILENO);
        if (saved_ >= 0 && file_ != nullptr)
            active_ = ::dup2(::fileno(file_), STDOUT_FILENO) >= 0;
    }
    ~StdoutCapture()
    {
        finish();
        if (file_ != nullptr)
            std::fclose(file_);
    }
    StdoutCapture(const StdoutCapture &) = delete;
    StdoutCapture &operator=(const StdoutCapture &) = delete;

    bool active() const { return active_; }

    // Restores standard output and returns everything written to it meanwhile.
    std::string finish()
    {
        if (saved_ >= 0) {
            std::fflush(stdout);
            ::dup2(saved_, STDOUT_FILENO);
            ::close(saved_);
            saved_ = -1;
        }
        std::string text;
        if (file_ == nullptr)
            return text;
        const int fd = ::fileno(file_);
        char buffer[4096];
        off_t offset = 0;
        for (ssize_t n; (n = ::pread(fd, buffer, sizeof buffer, offset)) > 0; offset += n)
            text.append(buffer, static_cast<std::size_t>(n));
        return text;
    }

private:
    std::FILE *file_ = std::tmpfile();
    int saved_ = -1;
    bool active_ = false;
};

} // namespace pellaro::test
