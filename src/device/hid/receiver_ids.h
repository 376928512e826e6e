#pragma once

#include <array>
#include <cstdint>

// The mouse's USB receivers: the one list of their vendor and product ids and
// of the usage page of their command interface.  The transport opens them, the
// watcher reports them, the hub matches their keys, and the udev rule under
// packaging/udev lets the seat's user open them (a test checks the rule
// against this list).
namespace usb_receiver {

struct Id {
    std::uint16_t vendorId;
    std::uint16_t productId;
};

// In the order the transport looks for them.
inline constexpr std::array<Id, 2> kReceivers { { { 0x28E9, 0x1830 }, { 0xABC9, 0xCA89 } } };
// The vendor-defined interface that carries the command and report frames.
inline constexpr std::uint16_t kCommandUsagePage = 0xFF03;
// The receiver's second vendor interface, which the transport never opens.
inline constexpr std::uint16_t kCompanionUsagePage = 0xFF05;

} // namespace usb_receiver
