#pragma once

#include <mutex>
#include <string>

namespace pellaro {

// The cloud services' credentials, filled from the device information reply.
struct CloudCredentials {
    std::string def_iat_appID, def_iat_apiKey, def_iat_Secret; // standard dictation
    std::string iat_appID, iat_apiKey, iat_Secret; // minority-language dictation
    std::string ots_appId, ots_apiKey, ots_Secret; // machine translation
    std::string ocr_appId, ocr_apiKey, ocr_Secret; // document OCR

    // The features that need the cloud refuse to start while any of these is empty.
    bool present() const { return !iat_apiKey.empty() && !ots_apiKey.empty() && !ocr_apiKey.empty(); }
    bool operator==(const CloudCredentials &) const = default;
};

// The settings of the telemetry link, filled when a device information reply
// enables telemetry.
struct OneNetSettings {
    std::string deviceName; // the serial number the reply was for
    std::string productKey; // base64; the key of the platform's access token
    std::string productId;
    std::string brokerPort; // decimal
    std::string brokerHost;
    std::string iccid;
    std::string imei;
    std::string model;
    bool operator==(const OneNetSettings &) const = default;
};

// Who a backend request speaks for: sent as "deviceID" and "userToken".
struct BackendIdentity {
    std::string deviceId; // the serial whose device information was last accepted
    std::string userToken;
    bool operator==(const BackendIdentity &) const = default;
};

// Who the library is for the backend and the cloud.  Held once per library,
// written by request workers, read by every feature.  Each value group is read
// and written as a whole under one lock, so a reader never sees half of a
// credential set or a token of one device with the id of another.
class IdentityStore {
public:
    CloudCredentials credentials() const;
    bool credentialsPresent() const;
    void setCredentials(CloudCredentials credentials);

    BackendIdentity backendIdentity() const;
    std::string userToken() const;
    // An accepted device information reply: the device and its user together.
    void setAuthorised(std::string deviceId, std::string userToken);
    // Login, registration and logout change only the user.
    void setUserToken(std::string userToken);

    // Set once any device information reply was read as JSON; never reset.
    bool authAnswered() const;
    void setAuthAnswered();

    OneNetSettings oneNet() const;
    void setOneNet(OneNetSettings settings);

private:
    mutable std::mutex mutex_;
    CloudCredentials credentials_;
    BackendIdentity identity_;
    bool authAnswered_ = false;
    OneNetSettings oneNet_;
};

} // namespace pellaro
