#pragma once

namespace pellaro {

// The value of one character of the standard Base64 alphabet (RFC 4648), or
// -1 for any other character ("=" included).
constexpr int base64Sextet(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace pellaro
