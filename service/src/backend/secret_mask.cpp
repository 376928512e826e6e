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

bool jsonNestingWithin(std::string_view text, std::size_t limit)
{
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > limit)
                return false;
            break;
        case ']':
        case '}':
            if (depth > 0)
                --depth;
            break;
        default:
            break;
        }
    }
    return true;
}

} // namespace pellaro
