#pragma once

#include <string>

namespace pellaro::fakes {

// A throw-away certificate authority made in memory for one test run, and a
// server certificate it issues for 127.0.0.1 and
// localhost.  Nothing is ever trusted beyond
// the test that made it.
class TestCa {
public:
    explicit TestCa(const std::string &commonName = "Pellaro Test CA");

    const std::string &caPem() const { return caPem_; }
    const std::string &serverCertPem() const { return serverCertPem_; }
    const std::string &serverKeyPem() const { return serverKeyPem_; }

    // Writes the CA certificate to `path` (the client's trust store).
    void writeCaFile(const std::string &path) const;

private:
    std::string caPem_;
    std::string serverCertPem_;
    std::string serverKeyPem_;
};

} // namespace pellaro::fakes
