/*
 * Renders secrets and phone numbers for traces: a secret of 8 characters becomes "<8 chars>", and
 * "5551234" becomes "***1234".
 */
#include "backend/secret_mask.h"

namespace pellaro {

std::string maskSecret(std::string_view secret)
{
    return "<" + std::to_string(secret.size()) + " chars>";
}

std::string maskPhone(std::string_view phone)
{
    constexpr std::size_t kShown = 4;
    if (phone.size() <= kShown)
        return std::string(phone.size(), '*');
    return std::string(phone.size() - kShown, '*') + std::string(phone.substr(phone.size() - kShown));
}

} // namespace pellaro
