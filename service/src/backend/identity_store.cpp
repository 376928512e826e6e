/*
 * Each accessor takes the single mutex and then copies out or replaces one whole value group, so a
 * caller gets a snapshot that later writes cannot change. Writers for different groups never
 * interleave inside one group.
 */
#include "backend/identity_store.h"

namespace pellaro {

CloudCredentials IdentityStore::credentials() const
{
    std::lock_guard lock(mutex_);
    return credentials_;
}

bool IdentityStore::credentialsPresent() const
{
    std::lock_guard lock(mutex_);
    return credentials_.present();
}

void IdentityStore::setCredentials(CloudCredentials credentials)
{
    std::lock_guard lock(mutex_);
    credentials_ = std::move(credentials);
}

BackendIdentity IdentityStore::backendIdentity() const
{
    std::lock_guard lock(mutex_);
    return identity_;
}

std::string IdentityStore::userToken() const
{
    std::lock_guard lock(mutex_);
    return identity_.userToken;
}

// The device id and the token change in one critical section, so backendIdentity never pairs one
// device's id with another's token.
void IdentityStore::setAuthorised(std::string deviceId, std::string userToken)
{
    std::lock_guard lock(mutex_);
    identity_.deviceId = std::move(deviceId);
    identity_.userToken = std::move(userToken);
}

void IdentityStore::setUserToken(std::string userToken)
{
    std::lock_guard lock(mutex_);
    // deviceId is left as it was; only setAuthorised changes it.
    identity_.userToken = std::move(userToken);
}

bool IdentityStore::authAnswered() const
{
    std::lock_guard lock(mutex_);
    return authAnswered_;
}

void IdentityStore::setAuthAnswered()
{
    std::lock_guard lock(mutex_);
    // This is only ever set to true; nothing in the store clears it.
    authAnswered_ = true;
}

OneNetSettings IdentityStore::oneNet() const
{
    std::lock_guard lock(mutex_);
    return oneNet_;
}

void IdentityStore::setOneNet(OneNetSettings settings)
{
    std::lock_guard lock(mutex_);
    oneNet_ = std::move(settings);
}

} // namespace pellaro
