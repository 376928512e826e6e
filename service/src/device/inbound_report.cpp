/*
 * Builds an InboundReport by copying a transport buffer into the fixed 64-byte array.
 */
#include "device/inbound_report.h"

#include <algorithm>
#include <cstring>

namespace pellaro {

InboundReport InboundReport::copyFrom(const unsigned char *buffer, int length)
{
    InboundReport report;
    report.length = length;
    // A length of 100 copies 64 bytes yet keeps 100.
    if (buffer != nullptr && length > 0)
        std::memcpy(report.bytes.data(), buffer, static_cast<std::size_t>(std::min(length, kSize)));
    return report;
}

} // namespace pellaro
