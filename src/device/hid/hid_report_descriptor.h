#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The usages of a HID report descriptor's top-level collections, which name
// what an interface is for.  The first one is the interface's primary usage.
class HidReportDescriptor {
public:
    struct Usage {
        std::uint32_t page = 0;
        std::uint32_t usage = 0;
        bool operator==(const Usage &) const = default;
    };

    // A malformed or truncated descriptor yields the collections before the fault.
    static std::vector<Usage> topLevelUsages(std::span<const std::uint8_t> descriptor);
    // 0 when the descriptor opens no collection.
    static std::uint32_t primaryUsagePage(std::span<const std::uint8_t> descriptor);
};
