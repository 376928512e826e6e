#pragma once

#include <mutex>
#include <string>

namespace pellaro {

// The cloud services' credentials, filled from the device information reply.
struct CloudCredentials {
    std::string def_iat_appID, def_iat_apiKey, def_iat_Secret; // standard dictation
    std::string iat_appID, iat_apiKey, iat_Secret;             // minority-language dictation
    std::string ots_appId, ots_apiKey, ots_Secret;             // machine translation
    std::string ocr_appId, ocr_apiKey, ocr_Secret;             // document OCR

    // The features that need the cloud refuse to start while any of these is empty.
    bool present() const { return !iat_apiKey.empty() && !ots_apiKey.empty() && !ocr_apiKey.empty(); }
};

// Who the library is for the backend: credentials, user token, authorised
// device.  Held once per library; readers always get a whole set, never half
// of one written concurrently.
class IdentityStore {
public:
    CloudCredentials credentials() const
    {
        std::lock_guard lock(mutex_);
        return credentials_;
    }
    bool credentialsPresent() const
    {
        std::lock_guard lock(mutex_);
        return credentials_.present();
    }
    void setCredentials(CloudCredentials credentials)
    {
        std::lock_guard lock(mutex_);
        credentials_ = std::move(credentials);
    }

private:
    mutable std::mutex mutex_;
    CloudCredentials credentials_;
};

} // namespace pellaro
