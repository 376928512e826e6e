#pragma once

#include "test_ca.h"

#include <string>

namespace pellaro::test {

// A throw-away CA and its certificate in a file of its own (the client's trust
// store for "caBundle"), removed again at the end of the scope.  The file name
// carries the process id and `tag`, so parallel test processes never share one.
class CaFile {
public:
    explicit CaFile(const std::string &tag);
    ~CaFile();
    CaFile(const CaFile &) = delete;
    CaFile &operator=(const CaFile &) = delete;

    const fakes::TestCa &ca() const { return ca_; }
    const std::string &path() const { return path_; }

private:
    fakes::TestCa ca_;
    std::string path_;
};

} // namespace pellaro::test
