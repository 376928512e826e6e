#pragma once

#include <chrono>
#include <string>

namespace pellaro {

// What one backend exchange needs from the configuration, read as one snapshot.
struct BackendSettings {
    std::string baseUrl; // "http[s]://host:port", no path, no trailing slash
    std::string sign; // agreed with the backend, sent with every request
    std::string replyKey; // 32 bytes: the key of the encrypted reply fields
    std::string machineId; // three decimal digits, agreed with the backend
    std::string probeHost; // host name whose lookup tells that the network is up
    std::string caBundle; // PEM file of trusted CAs; empty: the system's store
    std::chrono::milliseconds connectTimeout { 10000 };
    std::chrono::milliseconds totalTimeout { 30000 };
    // An update download ends when no byte arrived for this long.
    std::chrono::milliseconds downloadStallTimeout { 30000 };
    bool debug = false;
};

} // namespace pellaro
