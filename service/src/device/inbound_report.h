#pragma once

#include <array>
#include <cstdint>

namespace pellaro {

// One report from the mouse as the library takes it: a 64-byte copy of the
// transport's buffer (zero-padded when shorter) and the length the transport
// gave, unchanged (a read error arrives as a negative length).
struct InboundReport {
    static constexpr int kSize = 64;

    std::array<uint8_t, kSize> bytes {};
    int length = 0;

    // Copies the first 64 bytes, or `length` bytes followed by zeros; nothing
    // for a length of 0 or less or a null buffer.
    static InboundReport copyFrom(const unsigned char *buffer, int length);
};

} // namespace pellaro
