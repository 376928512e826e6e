#pragma once

#include "device/hid/hid_report_descriptor.h"

#include <QString>

#include <cstdint>
#include <vector>

// A HID interface as the watcher sees it.  `path` identifies it until it goes
// away (a removal carries nothing else that can be trusted).
struct HidInterfaceInfo {
    QString path;
    std::uint32_t vendorId = 0;
    std::uint32_t productId = 0;
    std::vector<HidReportDescriptor::Usage> usages; // top-level collections, primary first

    std::uint32_t primaryUsagePage() const { return usages.empty() ? 0 : usages.front().page; }
};
