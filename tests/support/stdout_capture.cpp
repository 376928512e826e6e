/*
 * Redirects descriptor 1 into a tmpfile, then reads the file back with pread after restoring the
 * saved descriptor.
 */
#include "stdout_capture.h"

#include <unistd.h>

namespace pellaro::test {

StdoutCapture::StdoutCapture()
{
    // Flushing first keeps output buffered before the capture from ending up in the file.
    std::fflush(stdout);
    saved_ = ::dup(STDOUT_FILENO);
    if (saved_ >= 0 && file_ != nullptr)
        active_ = ::dup2(::fileno(file_), STDOUT_FILENO) >= 0;
}

StdoutCapture::~StdoutCapture()
{
    finish();
    if (file_ != nullptr)
        std::fclose(file_);
}

std::string StdoutCapture::finish()
{
    if (saved_ >= 0) {
        std::fflush(stdout);
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
        // Setting saved_ to -1 stops the destructor's finish() from restoring again; a later call
        // still returns the file's whole content.
        saved_ = -1;
    }
    std::string text;
    if (file_ == nullptr)
        return text;
    const int fd = ::fileno(file_);
    char buffer[4096];
    off_t offset = 0;
    // pread reads from offset 0 without moving the file's position.
    for (ssize_t n; (n = ::pread(fd, buffer, sizeof buffer, offset)) > 0; offset += n)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

} // namespace pellaro::test
