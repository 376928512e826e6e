/*
 * Walks a HID report descriptor one item at a time and records a page and usage pair each time a
 * collection opens at nesting depth zero. Along the way it tracks the global Usage Page (saved and
 * restored by Push and Pop), the first local Usage seen since the last main item, and how deeply
 * collections are nested. primaryUsagePage just takes the first recorded pair. A truncated item or
 * push nesting that is too deep ends the walk, and the pairs found before it are kept.
 */
#include "device/hid/hid_report_descriptor.h"

namespace {

// These are the values of bits 2–3 of a short item's prefix. Tags of different types share
// numbers, so a tag only means something together with its type: 0x0A is Collection for a Main
// item but Push for a Global one.
enum ItemType : std::uint8_t { Main = 0, Global = 1, Local = 2 };

constexpr std::uint8_t kLongItemPrefix = 0xFE;
constexpr std::uint8_t kTagCollection = 0x0A;
constexpr std::uint8_t kTagEndCollection = 0x0C;
constexpr std::uint8_t kTagUsagePage = 0x00;
constexpr std::uint8_t kTagPush = 0x0A;
constexpr std::uint8_t kTagPop = 0x0B;
constexpr std::uint8_t kTagUsage = 0x00;
// Pushes nest no deeper than this in any real descriptor; deeper ones are bogus.
constexpr std::size_t kMaxPushDepth = 32;

// The first byte is least significant: {0x03, 0xFF} gives 0xFF03, and an empty span gives 0.
std::uint32_t littleEndian(std::span<const std::uint8_t> bytes)
{
    std::uint32_t value = 0;
    for (std::size_t i = bytes.size(); i-- > 0;)
        value = (value << 8) | bytes[i];
    return value;
}

} // namespace

std::vector<HidReportDescriptor::Usage> HidReportDescriptor::topLevelUsages(
    std::span<const std::uint8_t> descriptor)
{
    std::vector<Usage> usages;
    std::uint32_t usagePage = 0;
    std::vector<std::uint32_t> pushed;
    // The first Usage since the last main item: it names the next collection.
    bool haveUsage = false;
    std::uint32_t firstUsage = 0;
    bool firstUsageExtended = false;
    int depth = 0;

    std::size_t pos = 0;
    while (pos < descriptor.size()) {
        const std::uint8_t prefix = descriptor[pos];
        if (prefix == kLongItemPrefix) {
            // Long items carry nothing we need: skip prefix, size, tag and data.
            if (pos + 1 >= descriptor.size())
                break;
            // A long item is the prefix, a size byte, a tag byte and then `size` bytes of data. If
            // this step runs past the end, the loop condition ends the walk.
            pos += 3 + std::size_t { descriptor[pos + 1] };
            continue;
        }
        // Size code 3 means four bytes. For example, prefix 0x06 has size code 2, type 1 (Global)
        // and tag 0 (Usage Page), so it is followed by two data bytes.
        const std::size_t size = (prefix & 0x03) == 3 ? 4 : (prefix & 0x03);
        // A truncated item ends the walk, so a partial item's value is never used.
        if (pos + 1 + size > descriptor.size())
            break;
        const std::uint32_t data = littleEndian(descriptor.subspan(pos + 1, size));
        const auto type = static_cast<std::uint8_t>((prefix >> 2) & 0x03);
        const auto tag = static_cast<std::uint8_t>(prefix >> 4);
        pos += 1 + size;

        if (type == Global) {
            if (tag == kTagUsagePage) {
                usagePage = data;
            } else if (tag == kTagPush) {
                // This `break` leaves the whole loop, not just the branch, so too many pushes end
                // the walk.
                if (pushed.size() >= kMaxPushDepth)
                    break;
                pushed.push_back(usagePage);
            } else if (tag == kTagPop && !pushed.empty()) {
                usagePage = pushed.back();
                pushed.pop_back();
            }
        } else if (type == Local) {
            // Only the first Usage before a main item is kept; later ones are ignored.
            if (tag == kTagUsage && !haveUsage) {
                haveUsage = true;
                firstUsage = data;
                firstUsageExtended = size == 4;
            }
        } else if (type == Main) {
            if (tag == kTagCollection) {
                // Nested collections are not recorded but still raise the depth. An End Collection
                // at depth 0 is ignored, so a stray one cannot make the depth negative.
                if (depth == 0) {
                    // A four-byte usage names its own page in its upper half.
                    if (haveUsage && firstUsageExtended)
                        usages.push_back(Usage { firstUsage >> 16, firstUsage & 0xFFFF });
                    else
                        usages.push_back(Usage { usagePage, haveUsage ? firstUsage : 0 });
                }
                ++depth;
            } else if (tag == kTagEndCollection && depth > 0) {
                --depth;
            }
            // Input, Output and Feature items also reset the usage, not only collection items.
            haveUsage = false; // local items end with every main item
        }
    }
    return usages;
}

std::uint32_t HidReportDescriptor::primaryUsagePage(std::span<const std::uint8_t> descriptor)
{
    const std::vector<Usage> usages = topLevelUsages(descriptor);
    return usages.empty() ? 0 : usages.front().page;
}
