/*
 * Adapts hidapi to HidBackend. The result of hid_init in the constructor decides whether the
 * destructor calls hid_exit. enumerate copies hidapi's linked list into entries, and open wraps a
 * handle in an HidrawDevice.
 */
#include "device/hid/hidraw_backend.h"

#include "device/hid/hidraw_device.h"

#include <hidapi/hidapi.h>

#include <QtGlobal>

HidrawBackend::HidrawBackend()
    : initialised_(hid_init() == 0)
{
    if (!initialised_)
        qWarning("hid_init failed");
}

HidrawBackend::~HidrawBackend()
{
    if (initialised_)
        hid_exit();
}

std::vector<HidDeviceEntry> HidrawBackend::enumerate(std::uint16_t vendorId, std::uint16_t productId)
{
    std::vector<HidDeviceEntry> entries;
    // The list is copied and then freed, so the entries do not depend on hidapi's memory. A null
    // path becomes an empty string.
    hid_device_info *list = hid_enumerate(vendorId, productId);
    for (const hid_device_info *info = list; info != nullptr; info = info->next) {
        entries.push_back(HidDeviceEntry {
            info->path != nullptr ? info->path : "", info->vendor_id, info->product_id, info->usage_page });
    }
    hid_free_enumeration(list);
    return entries;
}

std::unique_ptr<HidDevice> HidrawBackend::open(const std::string &path)
{
    // A failed open gives null, which is what HidBackend::open promises.
    hid_device *handle = hid_open_path(path.c_str());
    if (handle == nullptr)
        return nullptr;
    return std::make_unique<HidrawDevice>(handle);
}
