/*
 * Maps the UI's DPI labels to level indexes, sensor codes and a per-transport command, relying on
 * dpiLevelList and dpiCodes sharing one order.
 */
#include "platform/dpi_levels.h"

#include <algorithm>

namespace pellaro::platform {
namespace {

constexpr int connected = 3;

} // namespace

QStringList dpiLevelList()
{
    return { QStringLiteral("1600"), QStringLiteral("2400"), QStringLiteral("3200"), QStringLiteral("4000"),
        QStringLiteral("4800") };
}

std::optional<DpiCommand> dpiCommandFor(const QString &label, int hidConnState, int bleConnState)
{
    // For "2400": index 1, code 32, bizLevel "2"; each transport flag is true only when its state
    // equals 3.
    const int index = int(dpiLevelList().indexOf(label));
    if (index < 0)
        return std::nullopt;
    return DpiCommand { index, dpiCodes[std::size_t(index)], QByteArray::number(index + 1),
        hidConnState == connected, bleConnState == connected };
}

int dpiLevelIndexForCode(int code)
{
    const auto found = std::find(dpiCodes.begin(), dpiCodes.end(), code);
    return found == dpiCodes.end() ? -1 : int(found - dpiCodes.begin());
}

} // namespace pellaro::platform
