/*
 * Fills three placeholders in order; for example, product 0x30 gives "  30", while vendor 0x30
 * gives "0030".
 */
#include "device/hid/device_key.h"

QString DeviceKey::format(std::uint32_t vendorId, std::uint32_t productId, std::uint32_t usagePage)
{
    return QStringLiteral("%1:%2:%3")
        .arg(vendorId, 4, 16, QLatin1Char('0'))
        .arg(productId, 4, 16, QLatin1Char(' '))
        .arg(usagePage);
}
